// Runs the built studio as a child process, the way the parent programs and
// batch scripts do, and checks what it says and writes.
#include "base/buildpaths.h"
#include "core/document.h"
#include "platform/appfolders.h"
#include "scripting/scriptenginemanager.h"

#include "../common/hostilescripts.h"
#include "../common/matmodelsummary.h"

#include <QtTest>

#include <csignal>

namespace {

struct Run
{
    int exitCode = 0;
    QString standardError;
    QString standardOutput;
};

class StudioProcessTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void batchFailures_data();
    void batchFailures();
    void logLinesReachStandardError();
    void helpListsOptionsWithoutDisplay_data();
    void helpListsOptionsWithoutDisplay();
    void unknownOptionReportedAndIgnored();
    void everyLineIsALogLineOnce_data();
    void everyLineIsALogLineOnce();
    void copyOutOfProtectedProject();
    void copyOutWithoutDataWritesDummyMat();
    void copyIntoReadOnlyProtectedProject();
    void exampleProjectBothWays();
    void dataTooLargeForAProjectAreRefused();
    void copyOutThatCannotBeWrittenLeavesTheOldFile_data();
    void copyOutThatCannotBeWrittenLeavesTheOldFile();
    void slaveRunFailures_data();
    void slaveRunFailures();
    void slaveRuns_data();
    void slaveRuns();
    void slaveRunOnAFullDisk();
    void hiddenEditOfAWriteProtectedProject();
    void slaveAskedToEndClosesAsItsWindowWould_data();
    void slaveAskedToEndClosesAsItsWindowWould();
    void hostileGeometryScripts_data();
    void hostileGeometryScripts();

private:
    // The user's recent files as a run left them in the settings.
    QStringList recentFiles() const
    {
        QSettings settings(path(QStringLiteral("config/HalvernTech/Kestrix Design Studio.conf")), QSettings::IniFormat);
        QStringList files;
        const int n = settings.beginReadArray(QStringLiteral("RecentFileList"));
        for (int i = 0; i < n; ++i) {
            settings.setArrayIndex(i);
            files << settings.value(QStringLiteral("file")).toString();
        }
        settings.endArray();
        return files;
    }
    // With a file-size limit (in KiB), the studio's writes beyond it fail as
    // on a full disk.  With a script memory limit (in MB), the studio's
    // geometry scripts are stopped when a run takes more.
    Run runStudio(const QStringList &arguments, int fileSizeLimitKiB = -1, const QString &studio = QString(),
                  int scriptMemoryLimitMB = 0);
    // The environment the studio runs in: its settings and folders in the
    // test's folder, no display and no platform chosen.
    QProcessEnvironment studioEnvironment() const;
    // A studio in the test's folder whose rotor scripts include the hostile
    // ones of tests/scripting/data/hostile-scripts: the studio's binary with
    // its assets beside it.  Returns the binary.
    QString installStudioWithHostileScripts();
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString makeProtectedProject(const QString &name, const QByteArray &data);
    QString copyExample(const QString &name);
    QByteArray bytes(const QString &name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

void StudioProcessTest::init()
{
    QVERIFY(m_dir.isValid());
    QDir(m_dir.path()).removeRecursively();
    QDir().mkpath(m_dir.path());
}

QProcessEnvironment StudioProcessTest::studioEnvironment() const
{
    // No display and no platform chosen: a batch run must not need either.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("xdg")));
    // The studio's settings and the suite's stay in the test's folder.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
    const QString runtime = path(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    return env;
}

Run StudioProcessTest::runStudio(const QStringList &arguments, int fileSizeLimitKiB, const QString &studio,
                                 int scriptMemoryLimitMB)
{
    QProcess process;
    process.setWorkingDirectory(m_dir.path());
    QProcessEnvironment environment = studioEnvironment();
    if (scriptMemoryLimitMB > 0)
        environment.insert(QStringLiteral("KX_SCRIPT_MEMORY_LIMIT_MB"), QString::number(scriptMemoryLimitMB));
    process.setProcessEnvironment(environment);
    if (fileSizeLimitKiB >= 0) {
        // The shell ignores the signal of an oversized write, so that the write
        // fails with an error the studio sees, and then becomes the studio.
        process.start(QStringLiteral("/bin/bash"),
                      QStringList{QStringLiteral("-c"),
                                  QStringLiteral("trap '' XFSZ; ulimit -f %1; exec \"$0\" \"$@\"").arg(fileSizeLimitKiB),
                                  studio.isEmpty() ? QStringLiteral(KX_STUDIO_BIN) : studio}
                          + arguments);
    } else {
        process.start(studio.isEmpty() ? QStringLiteral(KX_STUDIO_BIN) : studio, arguments);
    }
    Run run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        run.exitCode = -1000;
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2000;
    run.standardError = QString::fromLocal8Bit(process.readAllStandardError());
    run.standardOutput = QString::fromLocal8Bit(process.readAllStandardOutput());
    return run;
}

QString StudioProcessTest::makeProtectedProject(const QString &name, const QByteArray &data)
{
    const QString dataFile = path(name + QStringLiteral(".data"));
    QFile out(dataFile);
    out.open(QIODevice::WriteOnly);
    out.write(data);
    out.close();
    Document document;
    if (!data.isEmpty())
        document.exchangeFileToDataMA(dataFile);
    document.setModified(true);
    QImage preview(4, 3, QImage::Format_ARGB32);
    preview.fill(Qt::red);
    const QString project = path(name);
    document.save(project, &preview);
    QFile::remove(dataFile);
    return project;
}

QString StudioProcessTest::copyExample(const QString &name)
{
    const QString project = path(name);
    QFile::remove(project);
    if (!QFile::copy(buildAssetsDirectory() + QStringLiteral("/examples/example.kst"), project))
        return QString();
    QFile::setPermissions(project, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // An hour old: a save shows in the file's time even when its bytes come
    // out the same.
    QFile file(project);
    if (!file.open(QIODevice::ReadWrite)
        || !file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime))
        return QString();
    return project;
}

QString StudioProcessTest::installStudioWithHostileScripts()
{
    // The studio finds its assets beside its binary (a copy: a link would
    // lead it back to the build's own assets).
    const QString bin = path(QStringLiteral("studio/bin"));
    const QString studio = bin + QStringLiteral("/kestrix-studio");
    if (!installAssetsWithHostileScripts(bin + QStringLiteral("/assets"))
        || !QFile::copy(QStringLiteral(KX_STUDIO_BIN), studio))
        return QString();
    return studio;
}

void StudioProcessTest::batchFailures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("createdFile");

    QTest::newRow("missing project") << QStringList{"-r", "out.mat", "missing.kst"}
                                     << "File missing.kst does not exist" << "out.mat";
    QTest::newRow("unsupported suffix") << QStringList{"-r", "out.mat", "project.txt"}
                                        << "Can't open file project.txt. Unsupported file type!" << "out.mat";
    QTest::newRow("no project") << QStringList{"-r", "out.mat"} << "No project file given" << "out.mat";
    QTest::newRow("not a project") << QStringList{"-r", "out.mat", "garbage.kst"}
                                   << "This file garbage.kst is not a file of Kestrix Design Studio." << "out.mat";
    QTest::newRow("missing data file") << QStringList{"-w", "in.mat", "garbage.ksts"}
                                       << "File in.mat does not exist" << "in.mat";
}

void StudioProcessTest::batchFailures()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QFETCH(QString, createdFile);
    QFile garbage(path(QStringLiteral("garbage.kst")));
    garbage.open(QIODevice::WriteOnly);
    garbage.write("not a project at all");
    garbage.close();
    QFile::copy(path(QStringLiteral("garbage.kst")), path(QStringLiteral("garbage.ksts")));

    const Run run = runStudio(arguments);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.standardError.contains(message), qPrintable(run.standardError));
    QVERIFY(!QFile::exists(path(createdFile)));
    // The garbage file is left exactly as it was.
    QFile check(path(QStringLiteral("garbage.ksts")));
    QVERIFY(check.open(QIODevice::ReadOnly));
    QCOMPARE(check.readAll(), QByteArray("not a project at all"));
}

void StudioProcessTest::logLinesReachStandardError()
{
    const Run run = runStudio({QStringLiteral("-r"), QStringLiteral("out.mat"), QStringLiteral("missing.kst")});
    const QRegularExpression start(QStringLiteral(
        "(^|\\n)\\d\\d:\\d\\d\\.\\d{3} Information: Start application, args: \\(\"[^\"]*kestrix-studio\", \"-r\", \"out.mat\", \"missing.kst\"\\)\\n"));
    QVERIFY2(start.match(run.standardError).hasMatch(), qPrintable(run.standardError));
    const QRegularExpression parent(QStringLiteral("(^|\\n)\\d\\d:\\d\\d\\.\\d{3} Information: Parent process: \"[^\"]*\"\\n"));
    QVERIFY2(parent.match(run.standardError).hasMatch(), qPrintable(run.standardError));
}

void StudioProcessTest::helpListsOptionsWithoutDisplay_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("long") << "--help";
    QTest::newRow("short") << "-h";
    QTest::newRow("question mark") << "-?";
}

void StudioProcessTest::helpListsOptionsWithoutDisplay()
{
    QFETCH(QString, option);
    // Neither a display nor a platform is set, and a project on the line is
    // not opened.
    const Run run = runStudio({option, QStringLiteral("example.kst")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.standardOutput.startsWith(QStringLiteral("Usage: ")), qPrintable(run.standardOutput));
    for (const char *expected : {"-s, --slave <slave>", "Set slave mode", "-e ", "Enable edit", "-p, --page <page>",
                                 "-w, --destination-file", "-r, --source-file", "-x, --exchange-file",
                                 "-h, --help", "Source file to edit"})
        QVERIFY2(run.standardOutput.contains(QString::fromLatin1(expected)), expected);
    QVERIFY2(!run.standardError.contains(QStringLiteral("Start application")), qPrintable(run.standardError));
}

void StudioProcessTest::unknownOptionReportedAndIgnored()
{
    const Run run = runStudio({QStringLiteral("--bogus"), QStringLiteral("-r"), QStringLiteral("out.mat"),
                               QStringLiteral("missing.kst")});
    QVERIFY2(run.standardError.contains(QStringLiteral("Unknown options: bogus.")), qPrintable(run.standardError));
    // The run goes on with what it understood: the batch copy and its own error.
    QVERIFY2(run.standardError.contains(QStringLiteral("File missing.kst does not exist")),
             qPrintable(run.standardError));
    QCOMPARE(run.exitCode, 1);
}

void StudioProcessTest::everyLineIsALogLineOnce_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("project");
    QTest::addColumn<QString>("message");
    // A protected file is "stsk" (its magic number) and a record version.
    QTest::newRow("missing project") << QStringList{"-r", "out.mat", "missing.kst"} << QByteArray()
                                     << "File missing.kst does not exist";
    QTest::newRow("not a project") << QStringList{"-r", "out.mat", "project.kst"}
                                   << QByteArray("not a project at all")
                                   << "This file project.kst is not a file of Kestrix Design Studio.";
    QTest::newRow("damaged project") << QStringList{"-r", "out.mat", "project.ksts"} << QByteArray("stsk\0\0", 6)
                                     << "project.ksts is damaged or incomplete";
    QTest::newRow("newer project") << QStringList{"-r", "out.mat", "project.ksts"}
                                   << QByteArray("stsk\0\0\0\x63", 8)
                                   << "This file was created with a newer version of Kestrix Design Studio.";
    QTest::newRow("copy into the example") << QStringList{"-w", "data.mat", "project.kst"} << QByteArray("example")
                                           << QString();
}

// A batch run's standard error is its log: every line in the log format
// (time, type, text), and what a box would have said said once.
void StudioProcessTest::everyLineIsALogLineOnce()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, project);
    QFETCH(QString, message);
    const QString projectFile = path(arguments.last());
    if (project == "example") {
        QVERIFY(QFile::copy(buildAssetsDirectory() + QStringLiteral("/examples/example.kst"), projectFile));
        QFile::setPermissions(projectFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile data(path(QStringLiteral("data.mat")));
        QVERIFY(data.open(QIODevice::WriteOnly));
        data.write("simulation data");
    } else if (!project.isEmpty()) {
        QFile file(projectFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(project);
    }
    const Run run = runStudio(arguments);
    QCOMPARE(run.exitCode, message.isEmpty() ? 255 : 1);
    const QRegularExpression logLine(
        QStringLiteral("^\\d\\d:\\d\\d\\.\\d{3} (Debug|Information|Warning|Critical|Fatal): (.+)$"));
    QStringList texts;
    const QStringList lines = run.standardError.split(QLatin1Char('\n'));
    QVERIFY(lines.last().isEmpty()); // the last line ends too
    for (const QString &line : lines.mid(0, lines.size() - 1)) {
        const QRegularExpressionMatch match = logLine.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(QStringLiteral("not a log line: \"%1\" in\n%2").arg(line, run.standardError)));
        texts << match.captured(2);
    }
    for (const QString &text : qAsConst(texts))
        QVERIFY2(texts.count(text) == 1, qPrintable(QStringLiteral("said %1 times: %2\n%3")
                                                         .arg(texts.count(text)).arg(text, run.standardError)));
    if (!message.isEmpty())
        QVERIFY2(std::any_of(texts.cbegin(), texts.cend(), [&](const QString &t) { return t.contains(message); }),
                 qPrintable(run.standardError));
}

void StudioProcessTest::copyOutOfProtectedProject()
{
    QByteArray data;
    for (int i = 0; i < 70000; ++i)
        data.append(char(i * 7));
    const QString project = makeProtectedProject(QStringLiteral("Motor.KSTS"), data);

    const Run run = runStudio({QStringLiteral("-r"), QStringLiteral("copy.mat"), project});
    QCOMPARE(run.exitCode, 255); // -1: the parent programs' "finished" status
    QFile copy(path(QStringLiteral("copy.mat")));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), data);
}

void StudioProcessTest::copyOutWithoutDataWritesDummyMat()
{
    const QString project = makeProtectedProject(QStringLiteral("empty.ksts"), QByteArray());
    const Run run = runStudio({QStringLiteral("-r"), QStringLiteral("dummy.mat"), project});
    QCOMPARE(run.exitCode, 255);

    QProcess python;
    python.start(QStringLiteral(KX_SYSTEM_PYTHON),
                 {QStringLiteral("-c"),
                  QStringLiteral("import scipy.io, sys\n"
                                 "m = scipy.io.loadmat(sys.argv[1])\n"
                                 "names = [k for k in m if not k.startswith('__')]\n"
                                 "print(','.join(names), m['Dummy'].shape)\n"),
                  path(QStringLiteral("dummy.mat"))});
    QVERIFY(python.waitForFinished(60000));
    QCOMPARE(python.exitCode(), 0);
    QCOMPARE(QString::fromLatin1(python.readAllStandardOutput()).trimmed(), QStringLiteral("Dummy (1, 1)"));
}

void StudioProcessTest::copyIntoReadOnlyProtectedProject()
{
    const QString project = makeProtectedProject(QStringLiteral("locked.ksts"), QByteArray("old data"));
    QFile::setPermissions(project, QFileDevice::ReadOwner);
    QFile in(path(QStringLiteral("new.mat")));
    QVERIFY(in.open(QIODevice::WriteOnly));
    in.write("new simulation data");
    in.close();

    const Run run = runStudio({QStringLiteral("-w"), QStringLiteral("new.mat"), project});
    QCOMPARE(run.exitCode, 255);
    QVERIFY(QFileInfo(project).isWritable());

    Document reread;
    QVERIFY(reread.load(project));
    QVERIFY(reread.isProtected());
    QCOMPARE(reread.dataMA(), QByteArray("new simulation data"));
    // The protected project keeps the preview it had.
    QCOMPARE(reread.previewImage().size(), QSize(4, 3));
    QCOMPARE(reread.previewImage().pixelColor(0, 0), QColor(Qt::red));
}

void StudioProcessTest::exampleProjectBothWays()
{
    const QString project = path(QStringLiteral("example.kst"));
    QVERIFY(QFile::copy(buildAssetsDirectory() + QStringLiteral("/examples/example.kst"), project));
    QFile::setPermissions(project, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QByteArray data;
    for (int i = 0; i < 4096; ++i)
        data.append(char(i % 251));
    QFile in(path(QStringLiteral("data.mat")));
    QVERIFY(in.open(QIODevice::WriteOnly));
    in.write(data);
    in.close();

    QCOMPARE(runStudio({QStringLiteral("-w"), QStringLiteral("data.mat"), project}).exitCode, 255);
    QCOMPARE(runStudio({QStringLiteral("-r"), QStringLiteral("out.mat"), project}).exitCode, 255);
    QFile out(path(QStringLiteral("out.mat")));
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll(), data);

    // The rest of the project is kept.
    Document reread;
    QVERIFY(reread.load(project));
    QCOMPARE(reread.statorNumberSlots(), 36);
    QCOMPARE(reread.statorScript(), QStringLiteral("parallel_slot.js"));
    QCOMPARE(reread.dataMA(), data);
    QCOMPARE(recentFiles(), QStringList());
}

void StudioProcessTest::slaveRunFailures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("kept"); // a file that must be left as it was
    const QStringList slave{"-s", "Motor 1", "-p", "hidden"};
    QTest::newRow("missing project") << slave + QStringList{"-x", "out.mat", "missing.kst"}
                                     << "File missing.kst does not exists" << "";
    QTest::newRow("damaged project") << slave + QStringList{"-x", "out.mat", "-e", "damaged.ksts"}
                                     << "damaged.ksts is damaged or incomplete" << "damaged.ksts";
    QTest::newRow("not a project") << slave + QStringList{"-x", "out.mat", "garbage.kst"}
                                   << "This file garbage.kst is not a file of Kestrix Design Studio." << "garbage.kst";
    QTest::newRow("older suffix") << slave + QStringList{"-x", "out.mat", "old.mtl"} << "Can't open file old.mtl"
                                  << "old.mtl";
    QTest::newRow("shortcut that leads nowhere") << slave + QStringList{"-x", "out.mat", "gone.LNK"}
                                                 << "nowhere.kst does not exists" << "";
    QTest::newRow("no exchange file") << slave + QStringList{"example.kst"} << "needs an exchange file (-x)"
                                      << "example.kst";
    QTest::newRow("exchange file not a MAT file") << slave + QStringList{"-x", "example.kst", "example.kst"}
                                                  << "needs an exchange file (-x) with the suffix .mat"
                                                  << "example.kst";
    QTest::newRow("exchange file is the project") << slave + QStringList{"-x", "./model.mat", "model.mat"}
                                                  << "The exchange file ./model.mat is the project file itself."
                                                  << "model.mat";
    QTest::newRow("hidden without a project") << QStringList{"-p", "hidden"} << "No project file given" << "";
    QTest::newRow("exchange file in a missing folder")
        << slave + QStringList{"-x", "models/out.mat", "example.kst"} << "Can't create file models/out.mat" << "";
    QTest::newRow("exchange file is a folder") << slave + QStringList{"-x", "folder.mat", "example.kst"}
                                               << "The exchange file folder.mat is a folder." << "";
}

// A slave run that cannot deliver says why on standard error, exits with 1
// and leaves no exchange file, not even the one of an earlier run; files it
// was given are left as they were.
void StudioProcessTest::slaveRunFailures()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QFETCH(QString, kept);
    QVERIFY(!copyExample(QStringLiteral("example.kst")).isEmpty());
    QVERIFY(!copyExample(QStringLiteral("old.mtl")).isEmpty());
    for (const auto &[name, content] : {std::pair<const char *, QByteArray>{"damaged.ksts", QByteArray("stsk\0\0", 6)},
                                        {"garbage.kst", "not a project at all"},
                                        {"model.mat", "the parent's own model"},
                                        {"out.mat", "stale model of an earlier run"}}) {
        QFile file(path(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QVERIFY(QFile::link(path(QStringLiteral("nowhere.kst")), path(QStringLiteral("gone.LNK"))));
    QVERIFY(QDir().mkpath(path(QStringLiteral("folder.mat"))));
    const QByteArray keptBefore = kept.isEmpty() ? QByteArray() : bytes(kept);

    const Run run = runStudio(arguments);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.standardError.contains(message), qPrintable(run.standardError));
    // No folder is made for an exchange path.
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("models"))));
    QVERIFY(QFileInfo(path(QStringLiteral("folder.mat"))).isDir());
    if (arguments.contains(QStringLiteral("out.mat")))
        QVERIFY(!QFile::exists(path(QStringLiteral("out.mat"))));
    if (!kept.isEmpty())
        QCOMPARE(bytes(kept), keptBefore);
}

void StudioProcessTest::slaveRuns_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("model"); // "full", "empty" (protected) or "" (none)
    QTest::newRow("editing") << QStringList{"-s", "Motor 1", "-e", "-x", "out.mat", "-p", "hidden", "example.kst"}
                             << true << "full";
    QTest::newRow("view only") << QStringList{"-s", "Motor 1", "-x", "out.mat", "-p", "hidden", "example.kst"}
                               << false << "full";
    QTest::newRow("through a shortcut") << QStringList{"-s", "Motor 1", "-e", "-x", "out.mat", "-p", "hidden", "link.lnk"}
                                        << true << "full";
    QTest::newRow("protected, even with editing asked for")
        << QStringList{"-s", "Motor 1", "-e", "-x", "out.mat", "-p", "hidden", "secret.ksts"} << false << "empty";
    QTest::newRow("hidden, not a slave") << QStringList{"-p", "hidden", "example.kst"} << false << "";
}

// A hidden slave opens the project, and on its close brings geometry and mesh
// up to date, writes the MAT model file to the exchange path and saves the
// project when it may edit it; a project it may only view, or a protected
// one, keeps its bytes and its time.
void StudioProcessTest::slaveRuns()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, saved);
    QFETCH(QString, model);
    QVERIFY(!copyExample(QStringLiteral("example.kst")).isEmpty());
    QVERIFY(QFile::link(path(QStringLiteral("example.kst")), path(QStringLiteral("link.lnk"))));
    makeProtectedProject(QStringLiteral("secret.ksts"), QByteArray("simulation data"));
    const QString projectName = arguments.last() == QLatin1String("link.lnk") ? QStringLiteral("example.kst")
                                                                              : arguments.last();
    const QString project = path(projectName);
    {
        QFile file(project);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    const QByteArray before = bytes(projectName);
    const QDateTime time = QFileInfo(project).lastModified();
    const int exchangeIndex = arguments.indexOf(QStringLiteral("-x"));
    const QString exchange = exchangeIndex >= 0 ? path(arguments.at(exchangeIndex + 1)) : QString();

    const Run run = runStudio(arguments);
    QVERIFY2(run.exitCode == 0, qPrintable(run.standardError));
    QVERIFY2(!run.standardError.contains(QStringLiteral(" Critical: ")) && !run.standardError.contains(QStringLiteral("Can't")),
             qPrintable(run.standardError));
    QCOMPARE(QFileInfo(project).lastModified() != time, saved);
    if (!saved)
        QCOMPARE(bytes(projectName), before);
    QVERIFY(QFileInfo(path(QStringLiteral("link.lnk"))).isSymLink());
    // A run without a window leaves the user's recent files alone.
    QCOMPARE(recentFiles(), QStringList());

    if (model.isEmpty()) {
        QVERIFY(QDir(m_dir.path()).entryList({QStringLiteral("*.mat")}, QDir::Files).isEmpty());
        return;
    }
    const QJsonObject summary = matModelSummary(exchange);
    QVERIFY2(!summary.isEmpty(), qPrintable(exchange));
    if (model == QLatin1String("empty")) {
        QCOMPARE(summary.value("order").toVariant().toStringList(),
                 (QStringList{"Geometry", "Winding", "Mesh", "Materials", "MaterialTypes", "SubdomainProperties", "Error"}));
        QCOMPARE(summary.value("triangles").toInt(), 0);
        return;
    }
    QCOMPARE(summary.value("order").toVariant().toStringList(),
             (QStringList{"Geometry", "Winding", "MaterialTypes", "SubdomainProperties", "Mesh", "Materials", "Error"}));
    QCOMPARE(summary.value("Ns").toDouble(), 36.0);
    QVERIFY(summary.value("points").toInt() > 100);
    QVERIFY(summary.value("triangles").toInt() > summary.value("points").toInt());
    QVERIFY(summary.value("edges").toInt() > 0);
    QVERIFY(summary.value("slidingRotor").toInt() > 0);
    QCOMPARE(summary.value("slidingRotor").toInt(), summary.value("slidingStator").toInt());
    QVERIFY(summary.value("smallestRegion").toInt() >= 1);
    QCOMPARE(summary.value("error").toString(), QString());
    if (saved) {
        Document reread;
        QVERIFY(reread.load(project));
        QCOMPARE(reread.statorNumberSlots(), 36);
    }
}

void StudioProcessTest::hostileGeometryScripts_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("function");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<int>("exitCode"); // a finished batch copy ends with -1
    // How often the call is stopped: once, whatever else the run asks of the
    // script after that.
    QTest::addColumn<int>("stops");
    // The memory a script's run may take, in MB (0: the studio's own bound),
    // and how the message of the stop ends.
    QTest::addColumn<int>("memoryLimitMB");
    QTest::addColumn<QString>("reason");
    QTest::newRow("batch copy, calls retried at the stack limit")
        << QStringList{"-r", "out.mat", "hostile.kst"} << "retry-at-stack-limit.js" << "getGeometry" << false << 255 << 1
        << 0 << "it was still running after 5 seconds.";
    // A slave whose rotor script was stopped has no mesh to deliver: it
    // writes no model file and ends with 1.
    QTest::newRow("hidden editing slave, indexOf over 2^32 - 1")
        << QStringList{"-s", "Motor 1", "-e", "-x", "out.mat", "-p", "hidden", "hostile.kst"} << "sparse-index-of.js"
        << "getGeometry" << true << 1 << 1 << 0
        << "Array.prototype.indexOf was asked to go through 4294967295 elements; a built-in function takes at most "
           "1000000.";
    QTest::newRow("hidden viewing slave, join of 10^8 holes")
        << QStringList{"-s", "Motor 1", "-x", "out.mat", "-p", "hidden", "hostile.kst"} << "holes-joined.js"
        << "getMaterials" << false << 1 << 1 << 0
        << "Array.prototype.join was asked to go through 100000000 elements; a built-in function takes at most "
           "1000000.";
    // Scripts whose memory grows without end, stopped by the memory bound
    // long before the time limit.
    const QString memory = QStringLiteral("it took more than 32 MB of memory.");
    QTest::newRow("batch write, a text doubled and read")
        << QStringList{"-w", "data.mat", "hostile.kst"} << "text-doubled.js" << "getGeometry" << true << 255 << 1 << 32
        << memory;
    QTest::newRow("hidden viewing slave, objects kept without end")
        << QStringList{"-s", "Motor 1", "-x", "out.mat", "-p", "hidden", "hostile.kst"} << "objects-pushed.js"
        << "getMaterials" << false << 1 << 1 << 32 << memory;
}

// A project whose rotor script never ends by itself (installed among the
// studio's scripts) neither hangs a batch copy nor a hidden slave run: the
// script is stopped with a message naming it and the function, the run ends
// as it ends otherwise, and the project keeps its values, its scripts and
// their parameters.
void StudioProcessTest::hostileGeometryScripts()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, script);
    QFETCH(QString, function);
    QFETCH(bool, saved);
    QFETCH(int, exitCode);
    QFETCH(int, stops);
    QFETCH(int, memoryLimitMB);
    QFETCH(QString, reason);
    const QString studio = installStudioWithHostileScripts();
    QVERIFY(!studio.isEmpty());
    const QString project = copyExample(QStringLiteral("hostile.kst"));
    QVERIFY(!project.isEmpty());
    QVariantMap statorParameters;
    {
        // The project is made with the installed scripts, whose loading
        // alone does not run the hostile functions.
        Platform::setAssetsDirectory(QFileInfo(studio).absolutePath() + QStringLiteral("/assets"));
        Document document;
        document.scriptEngineManager()->setTimeLimit(300);
        document.scriptEngineManager()->setMemoryLimit(qint64(32) << 20);
        const bool loaded = document.load(project);
        document.setRotorScript(script);
        const bool rotorLoaded = document.isRotorScriptLoaded();
        statorParameters = document.statorScriptProperties();
        document.setModified(true);
        const bool written = document.save(project, nullptr);
        Platform::setAssetsDirectory(QString());
        QVERIFY(loaded && rotorLoaded && written);
    }
    {
        QFile file(project);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    const QByteArray before = bytes(QStringLiteral("hostile.kst"));
    const QDateTime time = QFileInfo(project).lastModified();
    const QByteArray data("simulation data of the run");
    {
        QFile file(path(QStringLiteral("data.mat")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(data) == data.size());
    }

    const Run run = runStudio(arguments, -1, studio, memoryLimitMB);
    QCOMPARE(run.exitCode, exitCode);
    // The document keeps what the stopped call gave until its values or its
    // script change: the pages' and the run's further asks make no new call.
    const QRegularExpression stop(
        QStringLiteral("The script was stopped in %1, rotor\\.%2 \\([^)]*\\): %3")
            .arg(QRegularExpression::escape(script), function, QRegularExpression::escape(reason)));
    QVERIFY2(run.standardError.count(QStringLiteral("The script was stopped in %1, rotor.%2").arg(script, function)) == stops,
             qPrintable(run.standardError));
    QVERIFY2(stop.match(run.standardError).hasMatch(), qPrintable(run.standardError));
    QCOMPARE(QFileInfo(project).lastModified() != time, saved);
    if (!saved)
        QCOMPARE(bytes(QStringLiteral("hostile.kst")), before);
    Document reread;
    QVERIFY(reread.load(project));
    QCOMPARE(reread.rotorScript(), script);
    QCOMPARE(reread.rotorScriptProperties().value(QStringLiteral("start")).toInt(), 0);
    QCOMPARE(reread.statorScriptProperties(), statorParameters);
    QCOMPARE(reread.statorNumberSlots(), 36);
    if (arguments.first() == QLatin1String("-w")) {
        // The data went into the project all the same.
        QVERIFY(reread.dataMAToExchangeFile(path(QStringLiteral("copy.mat"))));
        QCOMPARE(bytes(QStringLiteral("copy.mat")), data);
    }
}

} // namespace

void StudioProcessTest::dataTooLargeForAProjectAreRefused()
{
    const QString project = makeProtectedProject(QStringLiteral("kept.ksts"), QByteArray("stored data"));
    const QByteArray before = [&] {
        QFile file(project);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    // 2 GiB of simulation data (a sparse file: no disk is used).
    QFile huge(path(QStringLiteral("huge.mat")));
    QVERIFY(huge.open(QIODevice::WriteOnly));
    QVERIFY(huge.resize(qint64(1) << 31));
    huge.close();

    const Run run = runStudio({QStringLiteral("-w"), QStringLiteral("huge.mat"), project});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.standardError.contains(QStringLiteral("a project holds at most")), qPrintable(run.standardError));
    QFile after(project);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
}

void StudioProcessTest::copyOutThatCannotBeWrittenLeavesTheOldFile_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("fileSizeLimitKiB");
    QTest::addColumn<QString>("target");
    QByteArray data;
    for (int i = 0; i < 70000; ++i)
        data.append(char(i * 13));
    QTest::newRow("data, disk full") << data << 16 << "old.mat";
    QTest::newRow("no data, disk full") << QByteArray() << 0 << "old.mat";
    QTest::newRow("data, no such folder") << data << -1 << "no/such/folder/old.mat";
    QTest::newRow("no data, no such folder") << QByteArray() << -1 << "no/such/folder/old.mat";
}

void StudioProcessTest::copyOutThatCannotBeWrittenLeavesTheOldFile()
{
    QFETCH(QByteArray, data);
    QFETCH(int, fileSizeLimitKiB);
    QFETCH(QString, target);
    const QString project = makeProtectedProject(QStringLiteral("source.ksts"), data);
    QFile old(path(QStringLiteral("old.mat")));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("the previous copy");
    old.close();

    const Run run = runStudio({QStringLiteral("-r"), target, project}, fileSizeLimitKiB);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.standardError.contains(QStringLiteral("Critical: ")), qPrintable(run.standardError));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("the previous copy"));
    QVERIFY(!QFile::exists(path(QStringLiteral("no/such/folder/old.mat"))));
}

// The model file does not fit on the disk: the run says so, exits with 1 and
// leaves no exchange file; the small project is still saved.
void StudioProcessTest::slaveRunOnAFullDisk()
{
    const QString project = copyExample(QStringLiteral("example.kst"));
    QVERIFY(!project.isEmpty());
    const QDateTime time = QFileInfo(project).lastModified();
    const Run run = runStudio({QStringLiteral("-s"), QStringLiteral("Motor 1"), QStringLiteral("-e"), QStringLiteral("-x"),
                               QStringLiteral("out.mat"), QStringLiteral("-p"), QStringLiteral("hidden"), project},
                              64);
    QCOMPARE(run.exitCode, 1);
    // The file by its full path, and the reason after it.
    QVERIFY2(run.standardError.contains(QStringLiteral("Can't open file %1 for writing. ").arg(path(QStringLiteral("out.mat")))),
             qPrintable(run.standardError));
    QVERIFY(QDir(m_dir.path()).entryList({QStringLiteral("out.mat*")}, QDir::Files).isEmpty());
    QVERIFY(QFileInfo(project).lastModified() != time);
    Document reread;
    QVERIFY(reread.load(project));
}

// A hidden editing run cannot ask to make a write-protected project writable:
// it says on standard error, as an error, why the project was not saved, and
// leaves the file and its mode as they were.
void StudioProcessTest::hiddenEditOfAWriteProtectedProject()
{
    const QString project = copyExample(QStringLiteral("locked.kst"));
    QVERIFY(!project.isEmpty());
    QVERIFY(QFile::setPermissions(project, QFileDevice::ReadOwner));
    const QByteArray before = bytes(QStringLiteral("locked.kst"));
    const Run run = runStudio({QStringLiteral("-s"), QStringLiteral("Motor 1"), QStringLiteral("-e"), QStringLiteral("-x"),
                               QStringLiteral("out.mat"), QStringLiteral("-p"), QStringLiteral("hidden"),
                               QStringLiteral("locked.kst")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.standardError.contains(
                 QStringLiteral("Critical: File locked.kst is write protected: the project was not saved.")),
             qPrintable(run.standardError));
    QCOMPARE(bytes(QStringLiteral("locked.kst")), before);
    QVERIFY(!(QFile::permissions(project) & QFileDevice::WriteOwner));
}

void StudioProcessTest::slaveAskedToEndClosesAsItsWindowWould_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

// A slave editing a project that is asked to end (the parent program ends,
// the session closes) closes as its window would: it writes the exchange
// file and the project, then exits with 0.
void StudioProcessTest::slaveAskedToEndClosesAsItsWindowWould()
{
    QFETCH(int, signalNumber);
    const QString project = copyExample(QStringLiteral("edited.kst"));
    QVERIFY(!project.isEmpty());
    const QDateTime time = QFileInfo(project).lastModified();
    QProcess process;
    process.setWorkingDirectory(m_dir.path());
    QProcessEnvironment env = studioEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(KX_STUDIO_BIN),
                  {QStringLiteral("-s"), QStringLiteral("T"), QStringLiteral("-x"), QStringLiteral("out.mat"),
                   QStringLiteral("-e"), QStringLiteral("-p"), QStringLiteral("winding"), QStringLiteral("edited.kst")});
    QVERIFY(process.waitForStarted());
    // The studio handles the signal from the log's first line on.
    QByteArray log;
    while (!log.contains("Start application") && process.state() == QProcess::Running) {
        process.waitForReadyRead(1000);
        log += process.readAllStandardError();
    }
    QVERIFY2(process.state() == QProcess::Running, log.constData());
    QCOMPARE(::kill(pid_t(process.processId()), signalNumber), 0);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        QFAIL("the studio did not end");
    }
    log += process.readAllStandardError();
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(process.exitCode() == 0, log.constData());
    QVERIFY2(!matModelSummary(path(QStringLiteral("out.mat"))).isEmpty(), log.constData());
    QVERIFY(QFileInfo(project).lastModified() != time);
}

QTEST_MAIN(StudioProcessTest)
#include "tst_studioprocess.moc"
