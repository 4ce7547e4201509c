#include "app/mainwindow.h"
#include "app/mdiwindow.h"
#include "core/application.h"
#include "core/buildpaths.h"
#include "core/document.h"
#include "editors/motorgeometryscene.h"
#include "geometry/subdomain.h"
#include "views/basegeometryviewer.h"
#include "views/workspace.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

class TestMainWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void titleAndArea();
    void opensTheExampleProject();
    void refusesAFileItCannotRead();
    void workspaceReachesTheActiveDocument();
    void rightAwaySwitchSignalsChangesOnly();
    void slaveWindowIsGuarded();
    void baseNameKeepsInnerDots();
};

void TestMainWindow::titleAndArea()
{
    MainWindow window;
    QCOMPARE(window.windowTitle(), QCoreApplication::applicationName());
    QVERIFY(window.mdiArea());
    QCOMPARE(mainWindow(), &window);
}

void TestMainWindow::opensTheExampleProject()
{
    MainWindow window;
    window.resize(1200, 800);
    window.show();
    QVERIFY(window.openFile(buildAssetsDirectory() + QStringLiteral("/examples/example.kst")));
    QCOMPARE(window.mdiArea()->subWindowList().size(), 1);
    auto *document = qobject_cast<MdiWindow *>(window.mdiArea()->subWindowList().first()->widget());
    QVERIFY(document);
    QCOMPARE(document->windowTitle(), QStringLiteral("example.kst"));
    QCOMPARE(document->document()->statorNumberSlots(), 36);
    QVERIFY(!document->document()->isGeometryModified());
    QVERIFY(document->document()->geometryData().subdomains.size() > 100);

    int regions = 0;
    for (QGraphicsItem *item : document->motorScene()->items())
        if (dynamic_cast<Subdomain *>(item))
            ++regions;
    QVERIFY(regions > 100);

    // The page settles its layout and its panel's material frames follow the
    // generation a quarter of a second later.
    QTest::qWait(400);
    const QImage picture = window.grab().toImage();
    QDir().mkpath(QStringLiteral("pictures"));
    picture.save(QStringLiteral("pictures/mainwindow_example.png"));
    QVERIFY(!picture.isNull());
}

void TestMainWindow::refusesAFileItCannotRead()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broken.kst"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a project");
    file.close();
    MainWindow window;
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("is not a file of")));
    QVERIFY(!window.openFile(path));
    QVERIFY(window.mdiArea()->subWindowList().isEmpty());
}

void TestMainWindow::workspaceReachesTheActiveDocument()
{
    QVERIFY(!mainWindow());
    QVERIFY(!Workspace::instance());
    QVERIFY(!Workspace::window());
    {
        MainWindow window;
        QCOMPARE(Workspace::window(), &window);
        QVERIFY(!window.isSlave());
        QVERIFY(!window.activeMdiWindow());
        QVERIFY(!Workspace::instance()->activeDocumentWindow());
        QCOMPARE(Workspace::instance()->activeDocumentBaseName(), QString());

        window.show();
        QVERIFY(window.openFile(buildAssetsDirectory() + QStringLiteral("/examples/example.kst")));
        QMdiSubWindow *sub = window.mdiArea()->subWindowList().first();
        window.mdiArea()->setActiveSubWindow(sub);
        QCOMPARE(window.activeMdiWindow(), qobject_cast<MdiWindow *>(sub->widget()));
        QCOMPARE(Workspace::instance()->activeDocumentWindow(), sub->widget());
        QCOMPARE(Workspace::instance()->activeDocumentBaseName(), QStringLiteral("example"));

        // Closed, the window is no longer reported.
        sub->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(window.mdiArea()->subWindowList().isEmpty());
        QVERIFY(!window.activeMdiWindow());
    }
    QVERIFY(!Workspace::instance());
}

void TestMainWindow::rightAwaySwitchSignalsChangesOnly()
{
    MainWindow window;
    window.setRightAwayApplyChangesGeometry(false);
    QSignalSpy spy(&window, &MainWindow::rightAwayApplyChangesGeometryChanged);
    window.setRightAwayApplyChangesGeometry(false);
    QCOMPARE(spy.count(), 0);
    window.setRightAwayApplyChangesGeometry(true);
    window.setRightAwayApplyChangesGeometry(true);
    QCOMPARE(spy.count(), 1);
    QVERIFY(Workspace::instance()->rightAwayApplyChangesGeometry());
    window.setRightAwayApplyChangesGeometry(false);
}

void TestMainWindow::slaveWindowIsGuarded()
{
    MainWindow window;
    auto *embedded = new MdiWindow(&window);
    window.setSlaveWindow(embedded);
    QVERIFY(window.isSlave());
    QCOMPARE(window.activeMdiWindow(), embedded);
    QCOMPARE(Workspace::instance()->activeDocumentWindow(), embedded);
    delete embedded;
    QVERIFY(!window.activeMdiWindow());
}

void TestMainWindow::baseNameKeepsInnerDots()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rotor.v2.final.kst"));
    QVERIFY(QFile::copy(buildAssetsDirectory() + QStringLiteral("/examples/example.kst"), path));
    MdiWindow window;
    QVERIFY(window.loadFile(path));
    QCOMPARE(window.currentFileBaseName(), QStringLiteral("rotor.v2.final"));
}

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    TestMainWindow test;
    return QTest::qExec(&test, QStringList{QString::fromLocal8Bit(argv[0])});
}

#include "tst_mainwindow.moc"
