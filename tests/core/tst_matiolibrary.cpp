#include "../common/logcapture.h"

#include "core/matiolibrary.h"
#include "core/matiolog.h"

#include <QtTest>

#include <matio.h>

namespace {

bool matioMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains("libmatio");
}

} // namespace

// The MAT-file library and the forty libraries it brings are loaded by the
// first MAT file read or written, not by the start of the program.
class TestMatioLibrary : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void openedByTheFirstMatFile();
};

void TestMatioLibrary::openedByTheFirstMatFile()
{
    QVERIFY(!isMatioLibraryOpen());
    QVERIFY(!matioMapped());
    // The studio routes the library's messages as it starts: that alone
    // loads nothing, and the route holds once the library is loaded.
    routeMatioMessagesToLog();
    QVERIFY(!isMatioLibraryOpen());
    QVERIFY(!matioMapped());

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("values.mat")));
    {
        mat_t *mat = Mat_CreateVer(path.constData(), nullptr, MAT_FT_MAT5);
        QVERIFY(mat);
        double values[] = {1.5, -2.25, 4.0};
        size_t dims[2] = {1, 3};
        matvar_t *variable = Mat_VarCreate("values", MAT_C_DOUBLE, MAT_T_DOUBLE, 2, dims, values, 0);
        QVERIFY(variable);
        QCOMPARE(Mat_VarWrite(mat, variable, MAT_COMPRESSION_NONE), 0);
        Mat_VarFree(variable);
        QCOMPARE(Mat_Close(mat), 0);
    }
    QVERIFY(isMatioLibraryOpen());
    QVERIFY(matioMapped());

    mat_t *mat = Mat_Open(path.constData(), MAT_ACC_RDONLY);
    QVERIFY(mat);
    matvar_t *variable = Mat_VarRead(mat, "values");
    QVERIFY(variable);
    QCOMPARE(variable->rank, 2);
    QCOMPARE(variable->dims[1], size_t(3));
    const auto *read = static_cast<const double *>(variable->data);
    QCOMPARE(read[0], 1.5);
    QCOMPARE(read[1], -2.25);
    QCOMPARE(read[2], 4.0);
    Mat_VarFree(variable);
    QCOMPARE(Mat_Close(mat), 0);

    LogCapture log;
    Mat_Warning("field %s of %d", "geometry", 3);
    QVERIFY(log.contains(QtWarningMsg, QStringLiteral("MAT file: field geometry of 3")));
}

QTEST_GUILESS_MAIN(TestMatioLibrary)
#include "tst_matiolibrary.moc"
