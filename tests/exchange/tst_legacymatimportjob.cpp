// Projects of the earlier analysis program from anywhere: the import helper
// reads them in its own process, so a file that makes the MAT reader crash,
// hang or allocate gigabytes ends with a message, never with the studio.
// Whole projects come back through the studio's project reader; every cut of
// them is refused with a reason.
#include "core/document.h"
#include "exchange/legacymatimporter.h"
#include "exchange/legacymatimportjob.h"
#include "winding/winding.h"

#include <QtTest>

#include <sys/stat.h>

namespace {

QString fixture(const QString &folder, const QString &name)
{
    return QStringLiteral(KX_TEST_DATA_DIR "/%1/%2").arg(folder, name);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

struct Outcome
{
    bool finished = false;
    bool succeeded = false;
    QString reason;
    QString projectFile;
};

// Runs the job to its end; the generous wait only catches a job that never
// ends (its own limit is far shorter).
void runJob(LegacyMatImportJob &job, Outcome *outcome)
{
    QSignalSpy finished(&job, &LegacyMatImportJob::finished);
    job.start();
    outcome->finished = finished.count() == 1 || finished.wait(job.timeLimit() + 120000);
    outcome->succeeded = job.succeeded();
    outcome->reason = job.errorText();
    outcome->projectFile = job.projectFile();
}

} // namespace

class TestLegacyMatImportJob : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void wholeProjects_data();
    void wholeProjects();
    void untrustedFiles_data();
    void untrustedFiles();
    void declaredSizesChecked_data();
    void declaredSizesChecked();
    void cutProjectsInProcess_data();
    void cutProjectsInProcess();
    void cutProjectsThroughTheHelper_data();
    void cutProjectsThroughTheHelper();
    void endlessSourceIsStopped();
    void missingFile();

private:
    QTemporaryDir m_dir;
};

void TestLegacyMatImportJob::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(!LegacyMatImportJob::helperPath().isEmpty(), "the import helper was not built");
}

void TestLegacyMatImportJob::wholeProjects_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("level 5") << "drawn-v5.mat";
    QTest::newRow("level 5, compressed") << "drawn-v5-compressed.mat";
    QTest::newRow("version 7.3") << "drawn-v73.mat";
}

// The helper's project, read by the studio, holds what the importer read.
void TestLegacyMatImportJob::wholeProjects()
{
    QFETCH(QString, file);
    const QString path = fixture(QStringLiteral("legacy-mat"), file);
    Document direct;
    LegacyMatImporter importer(&direct, path);
    QVERIFY2(importer.import(), qPrintable(importer.errorText()));

    LegacyMatImportJob job(path);
    Outcome outcome;
    runJob(job, &outcome);
    QVERIFY(outcome.finished);
    QVERIFY2(outcome.succeeded, qPrintable(outcome.reason));
    Document document;
    QVERIFY(document.load(outcome.projectFile));
    QCOMPARE(document.statorNumberSlots(), direct.statorNumberSlots());
    QCOMPARE(document.rotorNumberPolePairs(), direct.rotorNumberPolePairs());
    QCOMPARE(document.statorScript(), direct.statorScript());
    QCOMPARE(document.rotorScript(), direct.rotorScript());
    QCOMPARE(document.rotorPoleGeometry().size(), direct.rotorPoleGeometry().size());
    QCOMPARE(document.statorSlotGeometry().size(), direct.statorSlotGeometry().size());
    QCOMPARE(document.winding()->numberLayers(), direct.winding()->numberLayers());
    QCOMPARE(document.winding()->modeLayoutCoils(), direct.winding()->modeLayoutCoils());
    const Winding::LayoutCoils coils = document.winding()->coilLayouts(), directCoils = direct.winding()->coilLayouts();
    QCOMPARE(coils.size(), directCoils.size());
    for (int phase = 0; phase < coils.size(); ++phase) {
        QCOMPARE(coils[phase].size(), directCoils[phase].size());
        for (int i = 0; i < coils[phase].size(); ++i)
            QVERIFY(coils[phase][i].samePlacement(directCoils[phase][i]));
    }
}

void TestLegacyMatImportJob::untrustedFiles_data()
{
    QTest::addColumn<QString>("file");
    const QDir folder(QStringLiteral(KX_TEST_DATA_DIR "/untrusted-mat"));
    const QStringList files = folder.entryList({QStringLiteral("*.mat")}, QDir::Files, QDir::Name);
    QVERIFY(!files.isEmpty());
    for (const QString &file : files)
        QTest::newRow(qPrintable(file)) << file;
}

// Every damaged file of the fixtures ends with a reason.
void TestLegacyMatImportJob::untrustedFiles()
{
    QFETCH(QString, file);
    LegacyMatImportJob job(fixture(QStringLiteral("untrusted-mat"), file));
    // Some of them hang the reader: a shorter bound than the studio's keeps
    // the test short, and a file that does not hang is refused well within it.
    job.setTimeLimit(10000);
    Outcome outcome;
    runJob(job, &outcome);
    QVERIFY(outcome.finished);
    QVERIFY(!outcome.succeeded);
    QVERIFY(!outcome.reason.isEmpty());
    QVERIFY(outcome.projectFile.isEmpty());
}

void TestLegacyMatImportJob::declaredSizesChecked_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    QTest::newRow("4 GB of doubles") << "claim-4gb-double-array.mat"
                                     << "\"Simulation\" declares 1 x 536870913 elements";
    QTest::newRow("10 GB of doubles") << "claim-9.6gb-double-array.mat"
                                      << "\"Simulation\" declares 3 x 429496729 elements";
    QTest::newRow("struct of 10 million elements")
        << "struct-claims-10-million-elements.mat"
        << "\"Simulation\" declares 1 x 10000000 elements of 6 fields; the 8968 bytes holding them can hold at most 1121";
    QTest::newRow("1.1 million empty cells")
        << "compressed-1.1-million-empty-cells.mat"
        << "\"Simulation{1,1048576}\": the file declares more than 1048576 variables";
    QTest::newRow("field table") << "v5-field-table-hang.mat" << "\"Simulation.D.properties\" has a damaged field table";
    QTest::newRow("text of 64 KB") << "v5-text-claims-64kb.mat"
                                   << "\"Simulation.DXFstator.properties(1).layer\" declares 65544 bytes of data where 24 are left";
    QTest::newRow("cut") << "v5-cut-hang.mat" << "declares 9112 bytes of data where 2753 are left";
    QTest::newRow("array flags") << "v5-array-flags-hang.mat" << "declares 9112 bytes of data where 69 are left";
    QTest::newRow("no level-5 header") << "level-4-header-hang.mat" << "The file is not a MAT file of level 5 or 7.3";
    QTest::newRow("compressed, cut") << "v5-compressed-hang-1.mat" << "declares 954 bytes of data where 708 are left";
    QTest::newRow("compressed, cut shorter") << "v5-compressed-hang-2.mat"
                                             << "declares 954 bytes of data where 400 are left";
}

// What a variable declares (dimensions, fields, cells, bytes) is checked
// against what the file holds before matio reads it, which would allocate
// it all first: the helper refuses such a file at once, naming the variable,
// instead of running into its time or memory limit.
void TestLegacyMatImportJob::declaredSizesChecked()
{
    QFETCH(QString, file);
    QFETCH(QString, reason);
    LegacyMatImportJob job(fixture(QStringLiteral("untrusted-mat"), file));
    Outcome outcome;
    runJob(job, &outcome);
    QVERIFY(outcome.finished);
    QVERIFY(!outcome.succeeded);
    QVERIFY2(outcome.reason.contains(reason), qPrintable(outcome.reason));
}

void TestLegacyMatImportJob::cutProjectsInProcess_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("step");
    QTest::newRow("level 5") << "drawn-v5.mat" << 7;
    QTest::newRow("level 5, compressed") << "drawn-v5-compressed.mat" << 3;
}

// A level-5 project cut short anywhere is refused with a reason by the
// importer itself, in this process.
void TestLegacyMatImportJob::cutProjectsInProcess()
{
    QFETCH(QString, file);
    QFETCH(int, step);
    const QByteArray whole = readAll(fixture(QStringLiteral("legacy-mat"), file));
    QVERIFY(!whole.isEmpty());
    const QString path = m_dir.filePath(QStringLiteral("cut.mat"));
    QStringList silent;
    // The last 8 bytes may be padding of the last data element.
    for (int size = 0; size < whole.size() - 8; size += step) {
        QVERIFY(writeAll(path, whole.left(size)));
        Document document;
        LegacyMatImporter importer(&document, path);
        if (importer.import())
            QFAIL(qPrintable(QStringLiteral("the cut at %1 bytes was imported").arg(size)));
        if (importer.errorText().isEmpty())
            silent << QString::number(size);
    }
    QVERIFY2(silent.isEmpty(), qPrintable(QStringLiteral("cuts refused without a reason: ") + silent.join(QLatin1Char(' '))));
}

void TestLegacyMatImportJob::cutProjectsThroughTheHelper_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("cuts");
    QTest::newRow("level 5") << "drawn-v5.mat" << 4;
    QTest::newRow("version 7.3") << "drawn-v73.mat" << 12;
}

// Cuts spread over the file, each through the helper: a reason every time.
void TestLegacyMatImportJob::cutProjectsThroughTheHelper()
{
    QFETCH(QString, file);
    QFETCH(int, cuts);
    const QByteArray whole = readAll(fixture(QStringLiteral("legacy-mat"), file));
    QVERIFY(!whole.isEmpty());
    for (int i = 0; i < cuts; ++i) {
        const int size = int(qint64(whole.size()) * i / cuts);
        const QString path = m_dir.filePath(QStringLiteral("cut-%1.mat").arg(size));
        QVERIFY(writeAll(path, whole.left(size)));
        LegacyMatImportJob job(path);
        Outcome outcome;
        runJob(job, &outcome);
        QVERIFY(outcome.finished);
        QVERIFY2(!outcome.succeeded, qPrintable(QString::number(size)));
        QVERIFY2(!outcome.reason.isEmpty(), qPrintable(QString::number(size)));
    }
}

// A source that never ends (a named pipe without a writer) is stopped at the
// time limit with a reason.
void TestLegacyMatImportJob::endlessSourceIsStopped()
{
    const QString pipe = m_dir.filePath(QStringLiteral("endless.mat"));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    LegacyMatImportJob job(pipe);
    job.setTimeLimit(1000);
    Outcome outcome;
    runJob(job, &outcome);
    QVERIFY(outcome.finished);
    QVERIFY(!outcome.succeeded);
    QVERIFY2(outcome.reason.contains(QLatin1String("took longer than")), qPrintable(outcome.reason));
}

void TestLegacyMatImportJob::missingFile()
{
    LegacyMatImportJob job(m_dir.filePath(QStringLiteral("no such file.mat")));
    Outcome outcome;
    runJob(job, &outcome);
    QVERIFY(outcome.finished);
    QVERIFY(!outcome.succeeded);
    QVERIFY2(outcome.reason.contains(QLatin1String("cannot be opened")), qPrintable(outcome.reason));
}

QTEST_MAIN(TestLegacyMatImportJob)
#include "tst_legacymatimportjob.moc"
