// Project files from anywhere: damaged, hostile or absurd ones are refused
// with their message or opened with their values corrected, never with a
// crash, a hang or gigabytes of memory, and an opened file saves to the same
// bytes again and again.  Each file is opened in a child process (this test
// program itself) with its address space bounded, as the studio opens it:
// read, then the motor generated.
#include "base/buildpaths.h"
#include "core/document.h"
#include "base/documenterrors.h"
#include "base/messagebox.h"
#include "core/undostack.h"
#include "views/motorgeometryscene.h"
#include "scripting/scriptobject.h"
#include "winding/winding.h"

#include <QApplication>
#include <QtTest>

#include <sys/resource.h>

namespace {

const char kChildSwitch[] = "--open-untrusted";
// Address space of the child: far more than any sound project needs, far
// less than the gigabytes the files of the fixtures used to ask for.
constexpr rlim_t kAddressSpaceLimit = rlim_t(3) << 30;
// A child that has not finished by then hangs.
constexpr int kChildTimeoutMs = 60000;

QString fixture(const QString &name)
{
    return QStringLiteral(KX_TEST_DATA_DIR "/untrusted-projects/") + name;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Saves the document beside the others under the name, in the form its own
// file had, and gives the path.
QString saveCopy(Document &document, const QString &folder, const QString &name)
{
    const QString path = folder + QLatin1Char('/') + name + (document.isProtected() ? QStringLiteral(".ksts")
                                                                                     : QStringLiteral(".kst"));
    document.setModified(true);
    return document.save(path, nullptr) ? path : QString();
}

// The child: opens one file as the studio does and prints what it found as
// "key=value" lines.
int openInChild(int argc, char **argv)
{
    // The address sanitizer reserves terabytes of shadow memory up front: under
    // it the bound is its own allocator's (allocator_may_return_null aside,
    // a claim of gigabytes still ends the child with a report).
#if !defined(__SANITIZE_ADDRESS__)
    const rlimit limit{kAddressSpaceLimit, kAddressSpaceLimit};
    setrlimit(RLIMIT_AS, &limit);
#endif
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString file = QString::fromLocal8Bit(argv[2]);
    const QString folder = QString::fromLocal8Bit(argv[3]);
    QTextStream out(stdout);

    Document document;
    MotorGeometryScene scene(&document);
    if (!document.load(file)) {
        out << "result=refused\n";
        return 0;
    }
    document.generateMotorGeometry();
    out << "result=opened\n"
        << "statorOuterDiameter=" << document.statorOuterDiameter() << '\n'
        << "statorInnerDiameter=" << document.statorInnerDiameter() << '\n'
        << "rotorOuterDiameter=" << document.rotorOuterDiameter() << '\n'
        << "rotorInnerDiameter=" << document.rotorInnerDiameter() << '\n'
        << "statorNumberSlots=" << document.statorNumberSlots() << '\n'
        << "rotorNumberPolePairs=" << document.rotorNumberPolePairs() << '\n'
        << "parallelPaths=" << document.winding()->parallelPaths() << '\n'
        << "unsupportedSize=" << bool(document.geometryErrors() & GeometryError::UnsupportedSize) << '\n'
        << "subdomains=" << document.subdomains().size() << '\n'
        << "statorWs=" << document.statorScriptObject()->properties().value(QStringLiteral("Ws")).toString() << '\n'
        << "history=" << document.undoStack()->count() << '\n'
        << "protected=" << document.isProtected() << '\n'
        << "dataMA=" << document.dataMA() << '\n'
        << "preview=" << !document.previewImage().isNull() << '\n'
        << "rotorPoleShapes=" << document.rotorPoleGeometry().size() << '\n';

    // Saved, opened and saved again: the same bytes.
    const QString first = saveCopy(document, folder, QStringLiteral("first"));
    Document reopened;
    MotorGeometryScene reopenedScene(&reopened);
    if (first.isEmpty() || !reopened.load(first)) {
        out << "roundTrip=refused\n";
        return 0;
    }
    reopened.generateMotorGeometry();
    const QString second = saveCopy(reopened, folder, QStringLiteral("second"));
    out << "roundTrip=" << (!second.isEmpty() && readAll(first) == readAll(second) ? "same" : "different") << '\n';
    return 0;
}

} // namespace

class TestUntrustedProjects : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fixtures_data();
    void fixtures();
    void everyTruncationIsDamage();
    void exampleSavesToItsOwnBytes();
    void damagedPreviewGivesTheData();
    void generationRefusesAbsurdDimensions_data();
    void generationRefusesAbsurdDimensions();
};

void TestUntrustedProjects::fixtures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("result");
    // Refused: texts of the log.  Opened: "key=value" lines the child prints,
    // or "log:" and a text of the log.
    QTest::addColumn<QStringList>("expected");

    const QString damaged = QStringLiteral("is damaged or incomplete");
    auto refused = [&](const char *file, const QStringList &texts) {
        QTest::newRow(file) << QString::fromLatin1(file) << QStringLiteral("refused") << texts;
    };
    auto opened = [&](const char *file, const QStringList &values) {
        QTest::newRow(file) << QString::fromLatin1(file) << QStringLiteral("opened") << values;
    };

    // Numbers that are not finite, however they are encoded, never get in.
    refused("nan-boxing-statorInnerDiameter-ffff414141414140.kst",
            {damaged, QStringLiteral("statorInnerDiameter is not a finite number")});
    refused("min-script-segv.kst", {damaged, QStringLiteral("statorInnerDiameter is not a finite number")});
    // A script parameter that is not finite is left out; the script's own value stands.
    opened("nan-boxing-scriptproperty.kst",
           {QStringLiteral("log:stator script parameter \"Ws\" is not a finite number, the script's own value is used"),
            QStringLiteral("statorWs=11.78")});
    // Values of types the studio never writes are damage, whatever they claim to hold.
    refused("qvariantlist-count-0x40000000.kst", {damaged, QStringLiteral("stator script parameters cannot be read")});
    refused("qstringlist-count-0x40000000.kst", {damaged, QStringLiteral("stator script parameters cannot be read")});
    refused("qpolygon-count-0x40000000.kst", {damaged, QStringLiteral("stator script parameters cannot be read")});
    refused("qvariant-enum-out-of-range.kst", {damaged, QStringLiteral("stator script parameters cannot be read")});
    refused("shapelist-qpolygon-count.kst", {damaged});
    // A damaged command of the history is dropped; the project opens.
    opened("history-qvariantlist-count.kst", {QStringLiteral("history=0"), QStringLiteral("log:cannot be decoded, command dropped")});
    // Counts near the integer limit are kept, and nothing is built from them.
    opened("parallelpaths-0x7fffffff-manual.kst", {QStringLiteral("parallelPaths=2147483647")});
    opened("parallelpaths-100000000-manual.kst", {QStringLiteral("parallelPaths=100000000")});
    opened("polepairs-2e9.kst", {QStringLiteral("rotorNumberPolePairs=2000000000"), QStringLiteral("unsupportedSize=1"),
                                 QStringLiteral("subdomains=0")});
    opened("coil-slots-intmax.kst", {QStringLiteral("statorNumberSlots=12")});
    // Absurd diameters: opened as stored, generation refused at once.
    opened("hang-rotorID-1e7.kst", {QStringLiteral("rotorInnerDiameter=1e+07"), QStringLiteral("unsupportedSize=1"),
                                    QStringLiteral("subdomains=0")});
    opened("hang-rotorID-1.29e11.kst", {QStringLiteral("rotorInnerDiameter=1.29e+11"),
                                        QStringLiteral("unsupportedSize=1"), QStringLiteral("subdomains=0")});
    opened("hang-rotorOD-1.29e11-pole.kst", {QStringLiteral("rotorOuterDiameter=1.29e+11"),
                                            QStringLiteral("unsupportedSize=1"), QStringLiteral("rotorPoleShapes=0")});
    refused("generation-stack-overflow-statorID-8257536.ksts", {damaged, QStringLiteral("not a magnet")});
    // An 8 m machine is a machine: generated, and its preview bounded.
    opened("preview-8m-machine.ksts", {QStringLiteral("statorOuterDiameter=8000"), QStringLiteral("unsupportedSize=0")});
    // A damaged preview only loses the preview.
    opened("protected-damaged-preview-png.ksts", {QStringLiteral("protected=1"), QStringLiteral("preview=0"),
                                                  QStringLiteral("dataMA=MATLAB 5.0 MAT-file stand-in")});
    // Round trips that used to change the file at every save.
    opened("roundtrip-geometry-collapses-rotorOD-1e50.kst", {QStringLiteral("unsupportedSize=1")});
    opened("roundtrip-unstable-automatic-layout.kst", {QStringLiteral("unsupportedSize=0")});
}

void TestUntrustedProjects::fixtures()
{
    QFETCH(QString, file);
    QFETCH(QString, result);
    QFETCH(QStringList, expected);

    const QByteArray before = readAll(fixture(file));
    QVERIFY(!before.isEmpty());
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(kChildSwitch), fixture(file), folder.path()});
    QVERIFY(child.waitForStarted());
    if (!child.waitForFinished(kChildTimeoutMs)) {
        child.kill();
        child.waitForFinished();
        QFAIL("the file hangs the studio");
    }
    const QString log = QString::fromLocal8Bit(child.readAllStandardError());
    const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             qPrintable(QStringLiteral("the child ended abnormally:\n") + log.right(2000)));
    const QStringList lines = output.split(QLatin1Char('\n'));
    QVERIFY2(lines.contains(QStringLiteral("result=") + result), qPrintable(output + log.right(2000)));
    for (const QString &text : qAsConst(expected)) {
        if (result == QLatin1String("refused") || text.startsWith(QLatin1String("log:")))
            QVERIFY2(log.contains(text.mid(text.startsWith(QLatin1String("log:")) ? 4 : 0)),
                     qPrintable(text + QStringLiteral(" not in:\n") + log));
        else
            QVERIFY2(lines.contains(text), qPrintable(text + QStringLiteral(" not in:\n") + output));
    }
    if (result == QLatin1String("opened"))
        QVERIFY2(lines.contains(QStringLiteral("roundTrip=same")), qPrintable(output));
    // The file read is never touched.
    QCOMPARE(readAll(fixture(file)), before);
}

void TestUntrustedProjects::everyTruncationIsDamage()
{
    const QByteArray example = readAll(buildAssetsDirectory() + QStringLiteral("/examples/example.kst"));
    QVERIFY(example.size() > 1000);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("cut.kst"));
    QStringList boxes;
    setMessageBoxHandler([&boxes](QMessageBox::Icon, const QString &text, QMessageBox::StandardButtons) {
        boxes << text;
        return QMessageBox::Ok;
    });
    // The log of some sixteen hundred refusals is not looked at.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    // From four bytes on, so that the magic is there; a shorter file is not a
    // project at all.
    QStringList wrong;
    for (int length = 4; length < example.size(); ++length) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(example.left(length));
        file.close();
        boxes.clear();
        Document document;
        const bool loaded = document.load(path);
        if (loaded || boxes.size() != 1 || !boxes.first().contains(QStringLiteral("is damaged or incomplete")))
            wrong << QStringLiteral("%1 bytes: %2").arg(length).arg(loaded ? QStringLiteral("opened") : boxes.join(' '));
    }
    qInstallMessageHandler(previous);
    setMessageBoxHandler(nullptr);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 10).join('\n')));
}

void TestUntrustedProjects::exampleSavesToItsOwnBytes()
{
    const QString example = buildAssetsDirectory() + QStringLiteral("/examples/example.kst");
    QTemporaryDir folder;
    Document first;
    // The motor page's scene gives the regions their materials, and from them
    // the winding its regions, as in the document window.
    MotorGeometryScene firstScene(&first);
    QVERIFY(first.load(example));
    first.generateMotorGeometry();
    // The values the winding computes later (the end-winding inductance after
    // 250 ms) are the stored ones, and computing them changes nothing (the
    // panel may be told that the stored value is valid again).
    const double stored = first.winding()->endInductance();
    QTRY_VERIFY_WITH_TIMEOUT(!first.winding()->isEndInductanceScheduled(), 30000);
    QVERIFY(!first.isModified());
    QVERIFY2(qFuzzyCompare(first.winding()->endInductance(), stored),
             qPrintable(QStringLiteral("%1 %2").arg(first.winding()->endInductance(), 0, 'g', 17).arg(stored, 0, 'g', 17)));
    QVERIFY(first.winding()->endInductance() > 0);
    const QString a = saveCopy(first, folder.path(), QStringLiteral("a"));
    QVERIFY(!a.isEmpty());
    QCOMPARE(readAll(a), readAll(example));
    Document second;
    MotorGeometryScene secondScene(&second);
    QVERIFY(second.load(a));
    second.generateMotorGeometry();
    QTRY_VERIFY_WITH_TIMEOUT(!second.winding()->isEndInductanceScheduled(), 30000);
    const QString b = saveCopy(second, folder.path(), QStringLiteral("b"));
    QCOMPARE(readAll(b), readAll(a));
}

void TestUntrustedProjects::damagedPreviewGivesTheData()
{
    Document document;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("preview picture .* is damaged")));
    QVERIFY(document.load(fixture(QStringLiteral("protected-damaged-preview-png.ksts"))));
    QVERIFY(document.isProtected());
    QCOMPARE(document.dataMA(), QByteArray("MATLAB 5.0 MAT-file stand-in"));
    QVERIFY(document.previewImage().isNull());

    // Saved again, the project keeps its data and has no picture.
    QTemporaryDir folder;
    const QString path = saveCopy(document, folder.path(), QStringLiteral("again"));
    QVERIFY(!path.isEmpty());
    Document again;
    QVERIFY(again.load(path));
    QCOMPARE(again.dataMA(), QByteArray("MATLAB 5.0 MAT-file stand-in"));
    QVERIFY(again.previewImage().isNull());
}

void TestUntrustedProjects::generationRefusesAbsurdDimensions_data()
{
    QTest::addColumn<double>("statorInnerDiameter");
    QTest::addColumn<int>("slotCount");
    QTest::addColumn<bool>("supported");
    QTest::newRow("example") << 126.0 << 36 << true;
    QTest::newRow("8 km bore") << 8257536.0 << 36 << false;
    QTest::newRow("1e300 bore") << 1e300 << 36 << false;
    QTest::newRow("slots near the integer limit") << 126.0 << std::numeric_limits<int>::max() << false;
}

void TestUntrustedProjects::generationRefusesAbsurdDimensions()
{
    QFETCH(double, statorInnerDiameter);
    QFETCH(int, slotCount);
    QFETCH(bool, supported);
    Document document;
    QVERIFY(document.load(buildAssetsDirectory() + QStringLiteral("/examples/example.kst")));
    document.setStatorInnerDiameter(statorInnerDiameter);
    document.setStatorNumberSlots(slotCount);
    QCOMPARE(document.generateMotorGeometry(), supported);
    QCOMPARE(bool(document.geometryErrors() & GeometryError::UnsupportedSize), !supported);
    QCOMPARE(document.subdomains().isEmpty(), !supported);
    if (!supported)
        QVERIFY(document.geometryErrorsText().startsWith(QStringLiteral("The machine is larger than supported")));
}

int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], kChildSwitch) == 0)
        return openInChild(argc, argv);
    QApplication application(argc, argv);
    TestUntrustedProjects test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_untrustedprojects.moc"
