// Projects whose rotor script never ends by itself (the scripts of
// tests/scripting/data/hostile-scripts, installed among the rotor scripts)
// open in their window: the script is stopped with a message on the window's
// console naming the script and the function, every page can be shown, and
// the document keeps its values and the script's parameters.
#include "app/consolewidget.h"
#include "app/mdiwindow.h"
#include "base/messagebox.h"
#include "core/document.h"
#include "platform/appfolders.h"
#include "scripting/scriptenginemanager.h"

#include "../common/hostilescripts.h"
#include "../common/projectfiles.h"

#include <QAbstractItemModel>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class TestRunawayScripts : public QObject
{
    Q_OBJECT

private:
    // Short beside the studio's limit, yet ample for the bundled stator
    // script the window runs beside the hostile one on a loaded machine.
    static constexpr int kTimeLimitMs = 3000;

    QTemporaryDir m_dir;

    // The texts of the window's console that tell of a stopped script.
    static QStringList stops(const MdiWindow &window)
    {
        QStringList texts;
        const QAbstractItemModel *model = window.console()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QString text = model->index(row, 0).data().toString();
            if (text.contains(QLatin1String("The script was stopped")))
                texts << text;
        }
        return texts;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("settings")));
        setMessageBoxHandler([](QMessageBox::Icon, const QString &, QMessageBox::StandardButtons) {
            return QMessageBox::Cancel;
        });
        const QString assets = m_dir.filePath(QStringLiteral("assets"));
        QVERIFY(installAssetsWithHostileScripts(assets));
        Platform::setAssetsDirectory(assets);
    }

    void cleanupTestCase()
    {
        Platform::setAssetsDirectory(QString());
    }

    void projectOpensInItsWindow_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("place");
        // A bound on a run's memory in MB, for the scripts it stops; 0 for the studio's.
        QTest::addColumn<int>("memoryLimitMB");
        QTest::newRow("calls retried at the stack limit")
            << "retry-at-stack-limit.js" << "The script was stopped in retry-at-stack-limit.js, rotor.getGeometry" << 0;
        QTest::newRow("calls retried while loading")
            << "retry-while-loading.js" << "retry-while-loading.js (function deeper, row " << 0;
        QTest::newRow("indexOf over 2^32 - 1 elements")
            << "sparse-index-of.js" << "The script was stopped in sparse-index-of.js, rotor.getGeometry (row 10)" << 0;
        QTest::newRow("join of 10^8 holes")
            << "holes-joined.js" << "The script was stopped in holes-joined.js, rotor.getMaterials (row 12)" << 0;
        QTest::newRow("a text doubled and read")
            << "text-doubled.js" << "The script was stopped in text-doubled.js, rotor.getGeometry (row " << 32;
        QTest::newRow("objects kept without end")
            << "objects-pushed.js" << "The script was stopped in objects-pushed.js, rotor.getMaterials (row " << 32;
    }

    void projectOpensInItsWindow()
    {
        QFETCH(QString, script);
        QFETCH(QString, place);
        QFETCH(int, memoryLimitMB);
        const auto limit = [memoryLimitMB](Document *document) {
            document->scriptEngineManager()->setTimeLimit(kTimeLimitMs);
            if (memoryLimitMB)
                document->scriptEngineManager()->setMemoryLimit(qint64(memoryLimitMB) << 20);
        };
        const QString project = m_dir.filePath(script + QStringLiteral(".kst"));
        QVERIFY(copyExampleProject(project));
        {
            Document document;
            limit(&document);
            QVERIFY(document.load(project));
            document.setRotorScript(script);
            document.setModified(true);
            QVERIFY(document.save(project, nullptr));
        }

        MdiWindow window;
        limit(window.document());
        window.resize(1280, 800);
        window.show();
        QVERIFY(window.loadFile(project));
        // Once a call of the script is stopped, the opening makes no other
        // call of it: one stop, however often the window asks.
        const QStringList opened = stops(window);
        QCOMPARE(opened.size(), 1);
        for (const QString &text : opened)
            QVERIFY2(text.contains(place), qPrintable(text));

        // The pages show what the document kept: the stopped functions do
        // not run again.
        for (const Document::Mode mode : {Document::Mode::GeometryRotor, Document::Mode::GeometryStator,
                                          Document::Mode::Winding, Document::Mode::Mesh, Document::Mode::GeometryMotor}) {
            window.showPage(mode);
            QCoreApplication::processEvents();
        }
        QCOMPARE(stops(window), opened);

        Document *document = window.document();
        QCOMPARE(document->rotorScript(), script);
        QCOMPARE(document->statorNumberSlots(), 36);
        QCOMPARE(document->rotorScriptProperties().value(QStringLiteral("start")).toInt(), 0);
        QVERIFY(!document->statorSlotGeometry().isEmpty());
    }
};

QTEST_MAIN(TestRunawayScripts)
#include "tst_runawayscripts.moc"
