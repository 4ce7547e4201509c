#include "base/windowless.h"
#include "base/concurrency.h"
#include "platform/availablememory.h"
#include "platform/desktop.h"
#include "platform/fileassociation.h"
#include "platform/processinfo.h"

#include <QMimeDatabase>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>

#include <unistd.h>
#include <vector>

class TestPlatform : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void runMode_data();
    void runMode();
    void parentImageIsFound();
    void availableMemory();
    void parallelForVisitsEveryIndexOnce();
    void concurrentMapTakesParallelInserts();
    void fileAssociation();
    void shortcutsAreSymbolicLinks();
    void offscreenIsWindowless();
    void openerProblem_data();
    void openerProblem();
    void openerOutcome_data();
    void openerOutcome();
};

void TestPlatform::runMode_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<int>("mode");
    QTest::newRow("matlab") << "matlab" << 1;
    QTest::newRow("MATLAB.EXE") << "MATLAB.EXE" << 1;
    QTest::newRow("kestrix") << "kestrix" << 2;
    QTest::newRow("Kestrix.exe") << "Kestrix.exe" << 2;
    QTest::newRow("bash") << "bash" << 0;
    QTest::newRow("empty") << "" << 0;
    // The name has to match as a whole, apart from case and an .exe ending: a longer name that
    // merely starts with a known one gives 0, as an unknown or empty name does.
    QTest::newRow("matlab-helper") << "matlab-helper" << 0;
}

void TestPlatform::runMode()
{
    QFETCH(QString, image);
    QFETCH(int, mode);
    QCOMPARE(Platform::runModeForParentImage(image), mode);
}

void TestPlatform::parentImageIsFound()
{
    // The test runner started this process, so the parent has an image.
    const QString path = Platform::parentProcessImagePath();
    QVERIFY(!path.isEmpty());
    QVERIFY(QFileInfo(path).isAbsolute());
}

// What the system has available, within the machine's memory; a test's
// answer stands in for it until restored.
void TestPlatform::availableMemory()
{
    // The conversion comes before the multiplication, so that the product is formed in 64 bits:
    // 4,194,304 pages of 4,096 bytes are 16 GiB, too much for 32 bits.
    const qint64 total = qint64(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE);
    const qint64 available = Platform::availablePhysicalMemory();
    QVERIFY2(available > 0 && available <= total, qPrintable(QStringLiteral("%1 of %2").arg(available).arg(total)));
    Platform::setAvailablePhysicalMemoryForTesting(12345);
    QCOMPARE(Platform::availablePhysicalMemory(), qint64(12345));
    // A value of -1 ends the override; were it taken as an amount, the check below would fail.
    Platform::setAvailablePhysicalMemoryForTesting(-1);
    QVERIFY(Platform::availablePhysicalMemory() > 0);
}

void TestPlatform::parallelForVisitsEveryIndexOnce()
{
    const int n = 100000;
    std::vector<std::atomic<int>> visits(n);
    // The counters are atomic so that two threads visiting the same index would give 2 and not
    // lose a count. They are read right after the call, which must therefore return only when all
    // the work is done.
    Concurrency::parallel_for(0, n, [&visits](int i) { visits[size_t(i)]++; });
    for (int i = 0; i < n; ++i)
        QCOMPARE(visits[size_t(i)].load(), 1);
    // An empty or reversed range calls nothing.
    int calls = 0;
    Concurrency::parallel_for(5, 5, [&calls](int) { ++calls; });
    Concurrency::parallel_for(5, 2, [&calls](int) { ++calls; });
    QCOMPARE(calls, 0);
}

void TestPlatform::concurrentMapTakesParallelInserts()
{
    Concurrency::concurrent_unordered_map<int, int> map;
    // The keys are all different, so each insert must add an entry: a lost one would show in the
    // size.
    Concurrency::parallel_for(0, 5000, [&map](int i) { map.insert({i, i * i}); });
    QCOMPARE(int(map.size()), 5000);
    QCOMPARE(map.find(70)->second, 4900);
}

void TestPlatform::fileAssociation()
{
    QTemporaryDir home;
    // Points the registration at a temporary directory, which keeps the user's own associations
    // out of the test.
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    QVERIFY(Platform::registerFileAssociation(QStringLiteral("kestrix-studio"),
                                              QStringLiteral("Kestrix Design Studio"), QStringLiteral("kst"), 0));
    QFile mime(home.filePath(QStringLiteral("mime/packages/kestrix-kst.xml")));
    QVERIFY(mime.open(QIODevice::ReadOnly));
    const QString mimeText = QString::fromUtf8(mime.readAll());
    QVERIFY(mimeText.contains(QStringLiteral("type=\"application/x-kestrix-kst\"")));
    QVERIFY(mimeText.contains(QStringLiteral("<glob pattern=\"*.kst\"/>")));
    QVERIFY(mimeText.contains(QStringLiteral("Kestrix Design Studio (.kst)")));

    QFile desktop(home.filePath(QStringLiteral("applications/kestrix-kst.desktop")));
    QVERIFY(desktop.open(QIODevice::ReadOnly));
    const QString entry = QString::fromUtf8(desktop.readAll());
    // The entry must name the program in the directory of the running executable. The quotes keep
    // a path with spaces in one piece, and %f is where the desktop puts the file to open.
    const QString exe = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("kestrix-studio"));
    QVERIFY2(entry.contains(QStringLiteral("Exec=\"%1\" %f").arg(exe)), qPrintable(entry));
    QVERIFY(entry.contains(QStringLiteral("MimeType=application/x-kestrix-kst;")));

    // An unwritable location fails quietly.
    qputenv("XDG_DATA_HOME", "/proc/no-such-place");
    // Directories cannot be created under /proc, so the registration has to report failure through
    // its result.
    QVERIFY(!Platform::registerFileAssociation(QStringLiteral("kestrix-studio"), QStringLiteral("K"),
                                               QStringLiteral("ksts"), 0));
    qunsetenv("XDG_DATA_HOME");
}

void TestPlatform::shortcutsAreSymbolicLinks()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("motor.kst"));
    // Opening for writing creates the empty file, and the temporary object closes it at the end of
    // the statement.
    QFile(target).open(QIODevice::WriteOnly);
    const QString link = dir.filePath(QStringLiteral("motor.lnk"));
    QVERIFY(QFile::link(target, link));
    QCOMPARE(Platform::resolveShellLink(link), target);
    // A file that is no link, and a link whose name is all that is left.
    QCOMPARE(Platform::resolveShellLink(target), QString());
    // The target is never created, so the link has to be resolved by what it stores, not by the
    // file it leads to. The upper-case ending must make no difference.
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone.kst")), dir.filePath(QStringLiteral("gone.LNK"))));
    QCOMPARE(Platform::resolveShellLink(dir.filePath(QStringLiteral("gone.LNK"))), dir.filePath(QStringLiteral("gone.kst")));
    QVERIFY(!QFileInfo::exists(Platform::resolveShellLink(dir.filePath(QStringLiteral("gone.LNK")))));
}

void TestPlatform::offscreenIsWindowless()
{
    // Nothing here selects a windowless platform, so the answer depends on the environment the
    // test is started in.
    QVERIFY(isWindowless());
}

void TestPlatform::openerProblem_data()
{
    QTest::addColumn<bool>("opener");
    QTest::addColumn<QString>("defaultApplication");
    QTest::addColumn<QString>("problem");
    QTest::newRow("no xdg-open") << false << "" << "xdg-open is not installed (Debian package xdg-utils).";
    // The type's name as the user's language gives it.
    const QString pdf = QMimeDatabase().mimeTypeForName(QStringLiteral("application/pdf")).comment();
    QTest::newRow("no application for PDF")
        << true << "" << QStringLiteral("No application is set to open %1 files (application/pdf).").arg(pdf);
    QTest::newRow("a PDF viewer") << true << "viewer.desktop" << "";
}

void TestPlatform::openerProblem()
{
    QFETCH(bool, opener);
    QFETCH(QString, defaultApplication);
    QFETCH(QString, problem);
    // Stand-ins for the desktop's tools on an otherwise empty PATH.
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    // Writes an executable script. /bin/sh is given by its full path and the bodies use only what
    // the shell has built in, so the scripts run without the usual PATH. A failed QVERIFY in here
    // leaves only the lambda, not the test.
    auto tool = [&bin](const QString &name, const QString &body) {
        QFile file(bin.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(("#!/bin/sh\n" + body + "\n").toUtf8());
        file.close();
        QVERIFY(file.setPermissions(file.permissions() | QFile::ExeOwner));
    };
    if (opener)
        tool(QStringLiteral("xdg-open"), QStringLiteral("exit 0"));
    // This tool exists in every row, so in the row without xdg-open only the opener is missing.
    // With no default application it prints just a line end, which must count as no answer.
    tool(QStringLiteral("xdg-mime"), QStringLiteral("echo '%1'").arg(defaultApplication));
    const QByteArray oldPath = qgetenv("PATH");
    // PATH is replaced, not extended, so that the machine's own xdg-open and xdg-mime cannot
    // answer.
    qputenv("PATH", QFile::encodeName(bin.path()));
    const QString answer = Platform::openerProblem(QStringLiteral("/somewhere/manual.pdf"));
    qputenv("PATH", oldPath);
    QCOMPARE(answer, problem);
}

void TestPlatform::openerOutcome_data()
{
    QTest::addColumn<QString>("opener"); // the stand-in's body; "" for none at all
    QTest::addColumn<bool>("started");
    QTest::addColumn<QString>("reason"); // what the caller hears later; "" for nothing
    // What xdg-open does where no application opens PDF files: it starts,
    // then says so and ends with code 3.
    QTest::newRow("nothing opens the file")
        << "echo \"xdg-open: no method available for opening '$1'\" >&2; exit 3" << true
        << "xdg-open: no method available for opening '%1'";
    QTest::newRow("opened") << "exit 0" << true << "";
    // With nothing written to the error output, the reason is made from the exit code.
    QTest::newRow("the viewer failed silently") << "exit 4" << true << "xdg-open ended with code 4.";
    // A failed start is told by the result alone; the callback hears nothing.
    QTest::newRow("no opener") << "" << false << "";
}

// The desktop's opener may start and then find nothing to open the file
// with: the caller hears of it, with the opener's own words, and the path
// reaches the opener as one argument.
void TestPlatform::openerOutcome()
{
    QFETCH(QString, opener);
    QFETCH(bool, started);
    QFETCH(QString, reason);
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    const QString program = bin.filePath(QStringLiteral("xdg-open"));
    // Without a body no script is written, yet the opener is still set to its path, so the start
    // fails on a missing file.
    if (!opener.isEmpty()) {
        QFile file(program);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The guard ends with code 9 unless there is exactly one argument. The path below contains
        // a space: split in two, it would turn the expected outcome into a report of code 9.
        file.write(("#!/bin/sh\n[ $# -eq 1 ] || exit 9\n" + opener + "\n").toUtf8());
        file.close();
        QVERIFY(file.setPermissions(file.permissions() | QFile::ExeOwner));
    }
    Platform::setOpenerProgram(program);
    const QString path = QStringLiteral("/some folder/manual.pdf");
    QStringList heard;
    bool ended = false;
    const bool result = Platform::openFile(path, [&heard](const QString &why) { heard << why; });
    Platform::setOpenerProgram(QString());
    QCOMPARE(result, started);
    if (started) {
        // The opener's end is seen by the process it ran in.
        auto *process = [] {
            // Searches below each child of the application, not the child itself, and gives null
            // if no process is found.
            for (QObject *child : QCoreApplication::instance()->children())
                for (QProcess *p : child->findChildren<QProcess *>())
                    return p;
            return static_cast<QProcess *>(nullptr);
        }();
        QVERIFY(process);
        // Waits for the process to be destroyed, not just finished, so that a report made before
        // its deletion has been heard.
        connect(process, &QObject::destroyed, this, [&ended] { ended = true; });
        // The wait runs the event loop, through which the opener's end is noticed.
        QTRY_VERIFY_WITH_TIMEOUT(ended, 20000);
    }
    // One report at most is allowed, with the path put in for %1; a silent success must leave the
    // list empty.
    QCOMPARE(heard, reason.isEmpty() ? QStringList() : QStringList{reason.arg(path)});
}

// The tests need an application object: the opener's process is looked up among its descendants,
// and the expected program path comes from its directory.
QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
