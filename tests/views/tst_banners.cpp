// The document state banners of the main window's tool bar.
#include "views/lockeditwidget.h"
#include "views/protectedwidget.h"
#include "views/unlockeditwidget.h"
#include "../common/trybounds.h"

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QToolBar>
#include <QtTest>

namespace {
// A label emits linkActivated with the target of the clicked link.
void activateLink(QLabel *label, const QString &target)
{
    // The signal is called by name through the meta-object, which stands in for a mouse click on
    // the link. invokeMethod returns false if the name or the argument type doesn't match.
    QVERIFY(QMetaObject::invokeMethod(label, "linkActivated", Q_ARG(QString, target)));
}
} // namespace

// Each test builds the banner itself and finds the inner label or button by object name, so
// renaming a child widget breaks these tests. The signals are emitted synchronously, and the
// counts can be checked without waiting.
class TestBanners : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lockLinkEmitsOnce_data();
    void lockLinkEmitsOnce();
    void protectedLinkEmitsOnce();
    void unlockButtonEmits();
    void labelsWrapWhole_data();
    void labelsWrapWhole();
};

// The second row uses a target that this banner's own text does not contain: the signal must come
// once whatever the link says.
void TestBanners::lockLinkEmitsOnce_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("own target") << "to back";
    QTest::newRow("other target") << "GoBackMainWindow";
}

void TestBanners::lockLinkEmitsOnce()
{
    QFETCH(QString, target);
    LockEditWidget banner;
    QSignalSpy spy(&banner, &LockEditWidget::linkActivated);
    auto *label = banner.findChild<QLabel *>(QStringLiteral("labelMessage"));
    // findChild returns null when no child has that name, so this check must come before the first
    // use of the label.
    QVERIFY(label);
    QVERIFY(label->text().contains(QStringLiteral("href=\"to back\"")));
    QVERIFY(label->text().contains(QStringLiteral("go back to the Kestrix-PM main window")));
    activateLink(label, target);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(banner.sizePolicy().verticalStretch(), 1);
}

// Two activations with different targets must give two signals, so the banner neither filters by
// target nor stops after the first.
void TestBanners::protectedLinkEmitsOnce()
{
    ProtectedWidget banner;
    QSignalSpy spy(&banner, &ProtectedWidget::linkActivated);
    auto *label = banner.findChild<QLabel *>(QStringLiteral("labelMessage"));
    QVERIFY(label->text().contains(QStringLiteral("href=\"GoBackMainWindow\"")));
    activateLink(label, QStringLiteral("GoBackMainWindow"));
    activateLink(label, QStringLiteral("anything"));
    QCOMPARE(spy.count(), 2);
}

void TestBanners::unlockButtonEmits()
{
    UnlockEditWidget banner;
    QSignalSpy spy(&banner, &UnlockEditWidget::unlockClicked);
    auto *button = banner.findChild<QPushButton *>(QStringLiteral("buttonUnlock"));
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("Unlock"));
    // An icon whose image can't be loaded gives a null pixmap, and the button would show only its
    // text.
    QVERIFY(!button->icon().pixmap(16, 16).isNull());
    // click() works without showing the widget and emits before it returns.
    button->click();
    QCOMPARE(spy.count(), 1);
    auto *label = banner.findChild<QLabel *>(QStringLiteral("labelWarning"));
    QCOMPARE(label->text(), QStringLiteral("Editing is disabled because file may contain analysis data! "
                                           "Use the \u201cUnlock\u201d button to enable editing"));
}

void TestBanners::labelsWrapWhole_data()
{
    QTest::addColumn<int>("banner");
    QTest::newRow("lock") << 0;
    QTest::newRow("protected") << 1;
    QTest::newRow("unlock") << 2;
}

// In a narrow tool bar the message wraps, and the banner grows to show all
// of its lines (the last one holds the link that closes the window).
void TestBanners::labelsWrapWhole()
{
    QFETCH(int, banner);
    // The number from the data row selects the class. The casts are needed because the conditional
    // operator must have one common type for its branches.
    QWidget *widget = banner == 0   ? static_cast<QWidget *>(new LockEditWidget)
                      : banner == 1 ? static_cast<QWidget *>(new ProtectedWidget)
                                    : static_cast<QWidget *>(new UnlockEditWidget);
    QMainWindow window;
    QToolBar *bar = window.addToolBar(QStringLiteral("banners"));
    // The tool bar takes ownership of the widget, so the banner is deleted with the window at the
    // end of the test.
    bar->addWidget(widget);
    QLabel *label = widget->findChild<QLabel *>();
    QVERIFY(label);
    // The extra words make the text too long for the width of 360 set below, whatever the length
    // of the banner's own message.
    label->setText(label->text() + QStringLiteral(" and a few more words to be sure that it wraps here"));
    window.resize(360, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The layout may need several passes through the event loop before the height fits the final
    // width, so the check is repeated until it holds or times out.
    QTRY_VERIFY2(label->height() >= label->heightForWidth(label->width()),
                 qPrintable(QStringLiteral("%1 px for %2 px").arg(label->height()).arg(label->heightForWidth(label->width()))));
    // One unwrapped line could also satisfy the height check above; more than two line spacings
    // prove that the text really wrapped.
    QVERIFY(label->height() > 2 * label->fontMetrics().lineSpacing());
    QVERIFY(label->wordWrap());
    QVERIFY(label->font().bold());
    QCOMPARE(label->indent(), 5);
    QVERIFY(label->styleSheet().contains(QStringLiteral("background-color: rgb(255, 252, 207);")));
}

QTEST_MAIN(TestBanners)
#include "tst_banners.moc"
