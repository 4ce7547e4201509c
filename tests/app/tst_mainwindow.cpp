#include "app/mainwindow.h"
#include "app/mdiwindow.h"
#include "core/application.h"
#include "core/buildpaths.h"
#include "core/document.h"
#include "editors/motorgeometryscene.h"
#include "geometry/subdomain.h"
#include "views/basegeometryviewer.h"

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
    QVERIFY(window.loadFile(buildAssetsDirectory() + QStringLiteral("/examples/example.kst")));
    QCOMPARE(window.mdiArea()->subWindowList().size(), 1);
    auto *document = qobject_cast<MdiWindow *>(window.mdiArea()->subWindowList().first()->widget());
    QVERIFY(document);
    QCOMPARE(document->windowTitle(), QStringLiteral("[*]example"));
    QCOMPARE(document->document()->statorNumberSlots(), 36);
    QVERIFY(!document->document()->isGeometryModified());
    QVERIFY(document->document()->geometryData().subdomains.size() > 100);

    int regions = 0;
    for (QGraphicsItem *item : document->motorScene()->items())
        if (dynamic_cast<Subdomain *>(item))
            ++regions;
    QVERIFY(regions > 100);

    QCoreApplication::processEvents();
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
    QVERIFY(!window.loadFile(path));
    QVERIFY(window.mdiArea()->subWindowList().isEmpty());
}

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    TestMainWindow test;
    return QTest::qExec(&test, QStringList{QString::fromLocal8Bit(argv[0])});
}

#include "tst_mainwindow.moc"
