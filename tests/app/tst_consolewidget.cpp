/*
 * Drives the console widget through its public calls and reads the results back from its model,
 * scroll bars and current row, and from the clipboard. Each test function builds its own console,
 * so rows and scroll state do not carry over; the clipboard is shared, and the test using it seeds
 * it first. Tests of scrolling, wrapping and the menu show the widget and wait until it is
 * exposed, because they depend on real geometry or popups.
 */
#include "app/consolecontentmodel.h"
#include "app/consolewidget.h"
#include "core/application.h"
#include "../common/trybounds.h"

#include <QClipboard>
#include <QIcon>
#include <QItemSelectionModel>
#include <QMenu>
#include <QScrollBar>
#include <QtTest>

namespace {

// Twelve characters of time and two spaces, as in "09:05:07.042  text", so the message itself
// starts at index 14. The tests below cut it off with mid(14) and the time with left(12).
const QRegularExpression kTimePrefix(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3}  "));

} // namespace

class TestConsoleWidget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void levelsDrawnByColourAndIcon_data();
    void levelsDrawnByColourAndIcon();
    void messageOnOneLineBehindTimePrefix();
    void limitDropsOldestRows();
    void autoScrollFollowsNewestRow();
    void clearEmptiesAndIsHarmlessWhenEmpty();
    void copiesSelectedRowsToClipboard();
    void contextMenuOnlyWhenCustomMenuAsked();
    void longMessagesWrapWhole();
};

void TestConsoleWidget::levelsDrawnByColourAndIcon_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("icon");
    QTest::newRow("log") << 0 << QColor(Qt::black) << ":/empty-16.png";
    QTest::newRow("info") << 1 << QColor(Qt::darkBlue) << ":/console-status-info.png";
    QTest::newRow("warn") << 2 << QColor(Qt::darkYellow) << ":/console-status-warn.png";
    QTest::newRow("error") << 3 << QColor(Qt::darkRed) << ":/console-status-error.png";
    // Level 7 lies outside 0 to 3 and has to give the same colour and icon as level 0.
    QTest::newRow("unknown level drawn as log") << 7 << QColor(Qt::black) << ":/empty-16.png";
}

void TestConsoleWidget::levelsDrawnByColourAndIcon()
{
    QFETCH(int, level);
    QFETCH(QColor, colour);
    QFETCH(QString, icon);
    ConsoleWidget console;
    console.addMessage(level, QStringLiteral("text"));
    const QModelIndex index = console.model()->index(0, 0);
    QCOMPARE(index.data(Qt::ForegroundRole).value<QColor>(), colour);

    const QIcon shown = index.data(Qt::DecorationRole).value<QIcon>();
    // Takes the same path through QIcon and a 16x16 pixmap as the icon shown, so both images have
    // been rendered alike before they are compared.
    const QImage expected = QIcon(icon).pixmap(16, 16).toImage();
    QVERIFY(!shown.isNull());
    // A resource that fails to load gives a null image of size 0x0; this check keeps two blank
    // images from passing as a match.
    QCOMPARE(QImage(icon).size(), QSize(16, 16));
    // QImage equality also depends on the pixel format, hence the conversion of both sides to one
    // format.
    QCOMPARE(shown.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32),
             expected.convertToFormat(QImage::Format_ARGB32));
    // Nothing but column 0 of a real row has data.
    QVERIFY(!console.model()->index(1, 0).data().isValid());
    QVERIFY(!index.data(Qt::ToolTipRole).isValid());
    QCOMPARE(console.model()->columnCount(), 1);
}

void TestConsoleWidget::messageOnOneLineBehindTimePrefix()
{
    ConsoleWidget console;
    // Covers leading blanks, a line break with a tab, a run of spaces and a trailing CR LF: inner
    // runs must shrink to one space and the ends must be trimmed.
    console.log(QStringLiteral("  first line\n\tsecond   line  \r\n"));
    const QString text = console.model()->index(0, 0).data().toString();
    QVERIFY2(kTimePrefix.match(text).hasMatch(), qPrintable(text));
    QCOMPARE(text.mid(14), QStringLiteral("first line second line"));
    // The prefix is the time of the message, 24-hour.
    const QTime stamp = QTime::fromString(text.left(12), QStringLiteral("hh:mm:ss.zzz"));
    QVERIFY(stamp.isValid());
    QVERIFY(qAbs(stamp.msecsTo(QTime::currentTime())) < 5000);
}

void TestConsoleWidget::limitDropsOldestRows()
{
    ConsoleWidget console;
    // Connected before the first row goes in, so a removal during the filling would be counted
    // too.
    QSignalSpy removed(console.model(), &QAbstractItemModel::rowsRemoved);
    for (int i = 1; i <= ConsoleContentModel::kMaxRows; ++i)
        console.info(QString::number(i));
    QCOMPARE(removed.count(), 0);
    console.info(QStringLiteral("8001"));
    QCOMPARE(console.model()->rowCount(), 8000);
    QCOMPARE(removed.count(), 1);
    // rowsRemoved carries the parent, the first and the last row; 0 and 0 mean that just the
    // oldest row went.
    QCOMPARE(removed.first().at(1).toInt(), 0);
    QCOMPARE(removed.first().at(2).toInt(), 0);
    // After the drop, messages 2 to 8001 sit in rows 0 to 7999. The two spaces belong to the time
    // prefix and keep a text such as "12" from matching.
    QVERIFY(console.model()->index(0, 0).data().toString().endsWith(QStringLiteral("  2")));
    QVERIFY(console.model()->index(7999, 0).data().toString().endsWith(QStringLiteral("  8001")));
}

void TestConsoleWidget::autoScrollFollowsNewestRow()
{
    ConsoleWidget console;
    console.resize(400, 120);
    console.show();
    QVERIFY(QTest::qWaitForWindowExposed(&console));
    QVERIFY(console.autoScroll());
    QCOMPARE(console.property("autoscroll").toBool(), true);
    for (int i = 0; i < 50; ++i)
        console.log(QString::number(i));
    QCOMPARE(console.currentIndex().row(), 49);
    QScrollBar *bar = console.verticalScrollBar();
    // Without a scroll range the next comparison would hold trivially as 0 == 0.
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());

    console.setAutoScroll(false);
    bar->setValue(3);
    for (int i = 0; i < 10; ++i)
        console.log(QStringLiteral("more"));
    // With following off, ten more rows leave both the scroll position and the current row where
    // they were.
    QCOMPARE(bar->value(), 3);
    QCOMPARE(console.currentIndex().row(), 49);

    console.setAutoScroll(true);
    // Switching it on catches up at once: 50 + 10 rows make row 59 the last.
    QCOMPARE(console.currentIndex().row(), 59);
    QCOMPARE(bar->value(), bar->maximum());

    // Switching it on again while on does nothing.
    bar->setValue(0);
    console.setAutoScroll(true);
    QCOMPARE(bar->value(), 0);
}

void TestConsoleWidget::clearEmptiesAndIsHarmlessWhenEmpty()
{
    ConsoleWidget console;
    console.clear();
    QCOMPARE(console.model()->rowCount(), 0);
    console.warn(QStringLiteral("a"));
    console.error(QStringLiteral("b"));
    // Created after the first clear, so it counts only the reset that removes the two rows.
    QSignalSpy reset(console.model(), &QAbstractItemModel::modelReset);
    console.clear();
    QCOMPARE(console.model()->rowCount(), 0);
    QCOMPARE(reset.count(), 1);
    // An empty console scrolls to no row.
    console.scrollToLast();
    QVERIFY(!console.currentIndex().isValid());
}

void TestConsoleWidget::copiesSelectedRowsToClipboard()
{
    ConsoleWidget console;
    for (const char *line : {"one", "two", "three", "four"})
        console.log(QString::fromLatin1(line));
    // Seeded so that the empty text below proves the copy replaced the contents rather than left
    // them alone.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    console.selectionModel()->clearSelection();
    console.copySelectionToClipboard();
    QCOMPARE(QApplication::clipboard()->text(), QString());

    console.selectionModel()->clearSelection();
    // Row 2 is left out to show that a selection with a gap copies just the chosen rows, in row
    // order.
    for (int row : {0, 1, 3})
        console.selectionModel()->select(console.model()->index(row, 0), QItemSelectionModel::Select);
    console.copySelectionToClipboard();
    const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 3);
    for (const QString &line : lines)
        QVERIFY2(kTimePrefix.match(line).hasMatch(), qPrintable(line));
    QCOMPARE(lines.at(0).mid(14), QStringLiteral("one"));
    QCOMPARE(lines.at(1).mid(14), QStringLiteral("two"));
    QCOMPARE(lines.at(2).mid(14), QStringLiteral("four"));
    QVERIFY(!QApplication::clipboard()->text().endsWith(QLatin1Char('\n')));
}

void TestConsoleWidget::contextMenuOnlyWhenCustomMenuAsked()
{
    ConsoleWidget console;
    console.resize(300, 200);
    console.show();
    QVERIFY(QTest::qWaitForWindowExposed(&console));
    console.log(QStringLiteral("row"));

    // Without the custom policy nothing opens.
    console.showContextMenu(QPoint(5, 5));
    QVERIFY(!QApplication::activePopupWidget());

    console.setContextMenuPolicy(Qt::CustomContextMenu);
    console.selectionModel()->clearSelection();
    bool seen = false;
    // Starts as true, so the final check can pass only if the timer's code really read a disabled
    // action.
    bool copyEnabled = true;
    // Queued before the menu opens: it fires in the event loop that runs while the menu is up,
    // inspects the popup and closes it, which lets showContextMenu return.
    QTimer::singleShot(0, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            seen = true;
            QCOMPARE(menu->actions().size(), 1);
            QCOMPARE(menu->actions().first()->text(), QStringLiteral("Copy to clipboard"));
            copyEnabled = menu->actions().first()->isEnabled();
            menu->close();
        }
    });
    console.showContextMenu(QPoint(5, 5));
    QVERIFY(seen);
    QVERIFY(!copyEnabled);
}

// A message wider than the console wraps within its row, so that its end (the
// part that says what is wrong) can be read; short ones keep one line.
void TestConsoleWidget::longMessagesWrapWhole()
{
    ConsoleWidget console;
    console.resize(420, 300);
    console.show();
    QVERIFY(QTest::qWaitForWindowExposed(&console));
    console.log(QStringLiteral("short"));
    console.error(QStringLiteral("The air gap of the motor: 0.2 mm is too small for the mesh layers; "
                                 "at least 0.5 mm are needed between the rotor and the stator"));
    QCOMPARE(console.rowHeight(0), 18);
    QCOMPARE(console.textElideMode(), Qt::ElideNone);
    QVERIFY(!console.horizontalScrollBar()->isVisible());
    // The wrapped text, even at a narrower width than the row gives it
    // (the status icon and margins taken off), fits the row.
    auto textHeight = [&console] {
        // Measured afresh on each call, so after the resize it gives the height for the new column
        // width. The 10000 only leaves the height unbounded.
        const QString text = console.model()->index(1, 0).data().toString();
        return console.fontMetrics()
            .boundingRect(QRect(0, 0, console.columnWidth(0) - 40, 10000), Qt::TextWordWrap, text)
            .height();
    };
    const int wide = console.rowHeight(1);
    // The row must be taller than 32, against 18 for a single line, so the text takes at least a
    // second line.
    QVERIFY2(wide > 2 * 18 - 4, qPrintable(QString::number(wide)));
    QVERIFY2(wide >= textHeight(), qPrintable(QStringLiteral("%1 for %2").arg(wide).arg(textHeight())));
    // Narrower, the message takes more lines; every line still shows.
    console.resize(260, 300);
    // Retried, since the new row heights may come only once the event loop has handled the resize.
    QTRY_VERIFY(console.rowHeight(1) > wide);
    QVERIFY(console.rowHeight(1) >= textHeight());
    QCOMPARE(console.rowHeight(0), 18);
}

int main(int argc, char *argv[])
{
    // Must exist before the first widget is made; the project's own Application is used here,
    // where QTEST_MAIN would create a plain QApplication.
    Application app(argc, argv);
    TestConsoleWidget test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_consolewidget.moc"
