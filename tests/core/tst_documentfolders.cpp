#include "platform/documentfolders.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Where the scripts and the material library are found.
class TestDocumentFolders : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_matlab;
    QTemporaryDir m_suite;

    static void setSuite(const QString &key, const QString &value)
    {
        QSettings settings(QStringLiteral("HalvernTech"), QStringLiteral("Kestrix-PM"));
        if (value.isEmpty())
            settings.remove(key);
        else
            settings.setValue(key, value);
        settings.sync();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("HalvernTech"));
        QCoreApplication::setApplicationName(QStringLiteral("Kestrix Design Studio test"));
        QVERIFY(QDir(m_matlab.path()).mkpath(QStringLiteral("materials")));
        QVERIFY(QDir(m_suite.path()).mkpath(QStringLiteral("materials")));
    }

    void cleanup()
    {
        setSuite(QStringLiteral("RootPath"), QString());
        setSuite(QStringLiteral("RootPathMatlab"), QString());
    }

    void scriptsBesideTheExecutable()
    {
        const QString expected = QCoreApplication::applicationDirPath() + QStringLiteral("/assets/scripts");
        QCOMPARE(scriptsDirectory(), expected);
        QCOMPARE(statorScriptsDirectory(), expected + QStringLiteral("/stator"));
        QCOMPARE(rotorScriptPath(QStringLiteral("spoke.js")), expected + QStringLiteral("/rotor") + QDir::separator()
                     + QStringLiteral("spoke.js"));
        QVERIFY(QFileInfo::exists(rotorScriptPath(QStringLiteral("spoke.js"))));
        QCOMPARE(findScriptFile(rotorScriptsDirectory(), QStringLiteral("Spoke.JS")),
                 rotorScriptPath(QStringLiteral("spoke.js")));
    }

    void materialRoot_data()
    {
        QTest::addColumn<int>("runMode");
        QTest::addColumn<bool>("matlab");
        QTest::addColumn<bool>("suite");
        QTest::addColumn<QString>("expected"); // "matlab", "suite" or "fallback"
        QTest::newRow("MATLAB parent") << 1 << true << true << "matlab";
        QTest::newRow("MATLAB parent, suite key only") << 1 << false << true << "fallback";
        QTest::newRow("suite parent") << 2 << true << true << "suite";
        QTest::newRow("standalone prefers MATLAB") << 0 << true << true << "matlab";
        QTest::newRow("standalone, suite only") << 0 << false << true << "suite";
        QTest::newRow("no settings") << 0 << false << false << "fallback";
    }

    void materialRoot()
    {
        QFETCH(int, runMode);
        QFETCH(bool, matlab);
        QFETCH(bool, suite);
        QFETCH(QString, expected);
        setSuite(QStringLiteral("RootPathMatlab"), matlab ? m_matlab.path() : QString());
        setSuite(QStringLiteral("RootPath"), suite ? m_suite.path() : QString());
        const QString root = materialsDirectory(runMode);
        if (expected == QLatin1String("matlab"))
            QCOMPARE(root, m_matlab.path() + QStringLiteral("/materials"));
        else if (expected == QLatin1String("suite"))
            QCOMPARE(root, m_suite.path() + QStringLiteral("/materials"));
        else
            QVERIFY2(!root.startsWith(m_matlab.path()) && !root.startsWith(m_suite.path())
                         && root.endsWith(QLatin1String("materials")),
                     qPrintable(root));
    }

    void suiteFolders_data()
    {
        QTest::addColumn<QString>("root"); // "", "suite" or "file"
        QTest::addColumn<QString>("expected"); // "home" or "suite"
        QTest::newRow("no suite root") << "" << "home";
        QTest::newRow("suite root") << "suite" << "suite";
        QTest::newRow("suite root is a file") << "file" << "home";
    }

    // A folder below the suite's root is made there; without a root the home
    // folder serves and nothing is created at the file-system root.
    void suiteFolders()
    {
        QFETCH(QString, root);
        QFETCH(QString, expected);
        QTemporaryDir suite;
        QString rootPath;
        if (root == QLatin1String("suite")) {
            rootPath = suite.path();
        } else if (root == QLatin1String("file")) {
            rootPath = suite.filePath(QStringLiteral("plain"));
            QFile file(rootPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        setSuite(QStringLiteral("RootPath"), rootPath);
        QCOMPARE(suiteRootPath(), rootPath);
        const QString subfolder = QStringLiteral("KxFolderProbe");
        const QString atRoot = QDir::rootPath() + subfolder;
        QVERIFY(!QFileInfo::exists(atRoot));
        const QString folder = suiteFolder(subfolder);
        QVERIFY(!QFileInfo::exists(atRoot));
        if (expected == QLatin1String("home")) {
            QCOMPARE(folder, QDir::homePath());
        } else {
            QCOMPARE(folder, suite.filePath(subfolder));
            QVERIFY(QFileInfo(folder).isDir());
        }
    }

    void dialogStartFolders_data()
    {
        QTest::addColumn<QString>("remembered"); // "", "folder" or "gone"
        QTest::addColumn<QString>("root");       // "", "suite" or "gone"
        QTest::addColumn<QString>("expected");   // "folder", "suite" or "home"
        QTest::newRow("remembered folder") << "folder" << "suite" << "folder";
        QTest::newRow("nothing remembered") << "" << "suite" << "suite";
        QTest::newRow("remembered folder removed") << "gone" << "suite" << "suite";
        QTest::newRow("neither") << "" << "" << "home";
        QTest::newRow("suite root removed") << "gone" << "gone" << "home";
    }

    // File dialogs start in the remembered folder, else the suite's root,
    // else the home folder; never in a folder that is not there.
    void dialogStartFolders()
    {
        QFETCH(QString, remembered);
        QFETCH(QString, root);
        QFETCH(QString, expected);
        QTemporaryDir folder;
        QTemporaryDir suite;
        const auto pick = [](const QString &kind, const QTemporaryDir &dir) {
            if (kind.isEmpty())
                return QString();
            return kind == QLatin1String("gone") ? dir.filePath(QStringLiteral("gone")) : dir.path();
        };
        setSuite(QStringLiteral("RootPath"), pick(root, suite));
        const QString start = dialogStartFolder(pick(remembered, folder));
        if (expected == QLatin1String("folder"))
            QCOMPARE(start, folder.path());
        else if (expected == QLatin1String("suite"))
            QCOMPARE(start, suite.path());
        else
            QCOMPARE(start, QDir::homePath());
    }

    // A remembered folder lives under "Settings/"; an older top-level key of
    // the same name is dropped.
    void rememberedFolders()
    {
        QSettings settings;
        settings.setValue(QStringLiteral("PathImportDXF"), QStringLiteral("/old/place"));
        settings.remove(QStringLiteral("Settings/PathImportDXF"));
        QCOMPARE(rememberedFolder(QStringLiteral("PathImportDXF")), QString());
        QVERIFY(!settings.contains(QStringLiteral("PathImportDXF")));
        rememberFolder(QStringLiteral("PathImportDXF"), QStringLiteral("/drawings"));
        QCOMPARE(rememberedFolder(QStringLiteral("PathImportDXF")), QStringLiteral("/drawings"));
        QCOMPARE(settings.value(QStringLiteral("Settings/PathImportDXF")).toString(), QStringLiteral("/drawings"));
    }
};

QTEST_MAIN(TestDocumentFolders)
#include "tst_documentfolders.moc"
