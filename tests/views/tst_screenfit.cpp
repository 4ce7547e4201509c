// Windows and dialogs open inside the screen, frames included, whatever the
// size of their forms.
#include "views/screenfit.h"
#include "../common/trybounds.h"

#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QVBoxLayout>
#include <QtTest>

Q_DECLARE_METATYPE(QMargins)

class TestScreenFit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fitted_data();
    void fitted();
    void largeFormsOpenInsideTheScreen_data();
    void largeFormsOpenInsideTheScreen();
    void popupsAreLeftAlone();
    void windowsOpenOverTheirParent_data();
    void windowsOpenOverTheirParent();
    void placedAgainWhenFramedWithoutAnEvent_data();
    void placedAgainWhenFramedWithoutAnEvent();
};

void TestScreenFit::fitted_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("expected");
    const QRect screen(0, 0, 800, 667);
    QTest::newRow("inside") << QRect(10, 20, 300, 200) << screen << QRect(10, 20, 300, 200);
    QTest::newRow("whole screen") << screen << screen << screen;
    QTest::newRow("too wide") << QRect(0, 0, 1042, 496) << screen << QRect(0, 0, 800, 496);
    QTest::newRow("too high, placed low") << QRect(100, 300, 500, 900) << screen << QRect(100, 0, 500, 667);
    QTest::newRow("off the right and bottom") << QRect(700, 600, 300, 200) << screen << QRect(500, 467, 300, 200);
    QTest::newRow("off the left and top") << QRect(-40, -30, 300, 200) << screen << QRect(0, 0, 300, 200);
    QTest::newRow("below a panel") << QRect(0, 0, 1024, 768) << QRect(0, 32, 1024, 736) << QRect(0, 32, 1024, 736);
    QTest::newRow("second screen") << QRect(1900, 10, 900, 500) << QRect(1920, 0, 800, 600)
                                   << QRect(1920, 10, 800, 500);
    QTest::newRow("no screen") << QRect(5, 5, 3000, 2000) << QRect() << QRect(5, 5, 3000, 2000);
}

void TestScreenFit::fitted()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, available);
    QFETCH(QRect, expected);
    QCOMPARE(ScreenFit::fitted(frame, available), expected);
}

void TestScreenFit::largeFormsOpenInsideTheScreen_data()
{
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("position");
    QTest::newRow("window wider and higher than the screen") << false << QSize(1223, 949) << QPoint();
    QTest::newRow("dialog placed off the screen") << true << QSize(300, 200) << QPoint(5000, 4000);
    QTest::newRow("dialog higher than the screen") << true << QSize(1000, 966) << QPoint(0, 0);
}

void TestScreenFit::largeFormsOpenInsideTheScreen()
{
    QFETCH(bool, dialog);
    QFETCH(QSize, size);
    QFETCH(QPoint, position);
    QObject owner;
    ScreenFit::install(&owner);
    QScopedPointer<QWidget> window(dialog ? static_cast<QWidget *>(new QDialog) : new QMainWindow);
    auto *content = new QLabel(QStringLiteral("Magnetic flux density, T"));
    if (auto *main = qobject_cast<QMainWindow *>(window.data()))
        main->setCentralWidget(content);
    else
        (new QVBoxLayout(window.data()))->addWidget(content);
    window->resize(size);
    if (!position.isNull())
        window->move(position);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.data()));
    const QRect available = window->screen()->availableGeometry();
    QTRY_VERIFY2(available.contains(window->frameGeometry()),
                 qPrintable(QStringLiteral("%1 x %2 at %3, %4").arg(window->frameGeometry().width())
                                .arg(window->frameGeometry().height())
                                .arg(window->frameGeometry().x())
                                .arg(window->frameGeometry().y())));
    // As large as the screen lets it be.
    const int frame = window->frameGeometry().width() - window->width();
    QCOMPARE(window->width(), qMin(size.width(), available.width() - frame));
}

// Menus, tool tips and other popups place themselves.
void TestScreenFit::popupsAreLeftAlone()
{
    QObject owner;
    ScreenFit::install(&owner);
    QWidget popup(nullptr, Qt::Popup);
    popup.resize(2000, 50);
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    QCOMPARE(popup.size(), QSize(2000, 50));
}

void TestScreenFit::windowsOpenOverTheirParent_data()
{
    QTest::addColumn<QRect>("parent");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("over the middle") << QRect(200, 150, 400, 300) << QSize(300, 200) << QPoint() << QPoint(250, 200);
    QTest::newRow("larger than its parent") << QRect(300, 200, 200, 100) << QSize(400, 300) << QPoint()
                                            << QPoint(200, 100);
    QTest::newRow("kept inside the screen") << QRect(450, 300, 300, 250) << QSize(400, 400) << QPoint()
                                            << QPoint(400, 200);
    QTest::newRow("placed by the program") << QRect(200, 150, 400, 300) << QSize(300, 200) << QPoint(20, 30)
                                           << QPoint(20, 30);
}

// A window that belongs to the main window (a chart, a viewer) opens over it,
// wherever the main window lies on the screen.
void TestScreenFit::windowsOpenOverTheirParent()
{
    QFETCH(QRect, parent);
    QFETCH(QSize, size);
    QFETCH(QPoint, position);
    QFETCH(QPoint, expected);
    // The offscreen platform's screen.
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 800, 600));
    QObject owner;
    ScreenFit::install(&owner);
    // Without frames, whose size the offscreen platform makes up.
    QMainWindow main(nullptr, Qt::FramelessWindowHint);
    main.setGeometry(parent);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    auto *window = new QMainWindow(&main, Qt::FramelessWindowHint);
    window->setCentralWidget(new QLabel(QStringLiteral("Magnetic flux density, T")));
    window->resize(size);
    if (!position.isNull())
        window->move(position);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTRY_COMPARE(window->frameGeometry().topLeft(), expected);
}

// A window manager that frames a window after it shows, with no move, resize
// or activation following: the window is still placed over its parent with
// its frame once the frame is there.  X11 may first report a frame the window
// manager has not finished (a 1 x 1 frame window inside the window, or
// another frame than the one it ends with): the window is placed with the
// frame it finally has.
void TestScreenFit::placedAgainWhenFramedWithoutAnEvent_data()
{
    QTest::addColumn<QMargins>("firstReported");
    QTest::newRow("framed later") << QMargins();
    QTest::newRow("frame window not sized yet") << QMargins(0, 0, -299, -199);
    QTest::newRow("frame not finished") << QMargins(0, 0, 2, 25);
}

void TestScreenFit::placedAgainWhenFramedWithoutAnEvent()
{
    QFETCH(QMargins, firstReported);
    QObject owner;
    ScreenFit::install(&owner);
    QMainWindow main(nullptr, Qt::FramelessWindowHint);
    main.setGeometry(200, 150, 400, 300);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    // The offscreen platform frames nothing here; the probe stands in for a
    // window manager that frames only the new window, and only once told.
    const QMargins margins(4, 24, 4, 4);
    auto *window = new QMainWindow(&main, Qt::FramelessWindowHint);
    int stage = 0;
    ScreenFit::setFrameProbe([&](const QWidget *w) {
        if (w != window)
            return QMargins();
        return stage == 0 ? QMargins() : stage == 1 ? firstReported : margins;
    });
    struct RestoreProbe {
        ~RestoreProbe() { ScreenFit::setFrameProbe({}); }
    } restore;
    window->setCentralWidget(new QLabel(QStringLiteral("Magnetic flux density, T")));
    window->resize(300, 200);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Centred without a frame first.
    QRect unframed(QPoint(), window->size());
    unframed.moveCenter(main.frameGeometry().center());
    QCOMPARE(window->pos(), unframed.topLeft());

    if (!firstReported.isNull()) {
        // What the window system reports first is looked at on the move
        // event that comes with it, delivered here at once.
        stage = 1;
        QMoveEvent moved(window->pos(), window->pos());
        QCoreApplication::sendEvent(window, &moved);
    }
    stage = 2;
    QRect frame(QPoint(), window->size().grownBy(margins));
    frame.moveCenter(main.frameGeometry().center());
    QTRY_COMPARE(window->pos(), frame.topLeft());
}

QTEST_MAIN(TestScreenFit)
#include "tst_screenfit.moc"
