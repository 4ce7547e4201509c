/*
 * Checks the undo and redo menus against a real QUndoStack. The tests push commands, hand the
 * stack to a menu with setStack() and compare the menu's list and label with what the stack holds.
 * Mouse input is not simulated; the list's itemEntered and itemPressed signals are emitted
 * directly. A press runs its steps later, so the tests wait for the new index with QTRY_COMPARE.
 * The stack and the integer are shared members, which init() resets before each test.
 */
#include "app/commandredostackview.h"
#include "app/commandundostackview.h"
#include "core/application.h"
#include "../common/trybounds.h"

#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QUndoStack>
#include <QtTest>

namespace {

// A command that records its value in a shared integer.
class SetValue : public QUndoCommand
{
public:
    // The value to return to is read here and not in redo(), so a command has to be created right
    // before it is pushed. The target must stay alive as long as the command may be run.
    SetValue(int *target, int value)
        : m_target(target)
        , m_value(value)
        , m_previous(*target)
    {
        setText(QStringLiteral("Set value to '%1'").arg(value));
    }
    void redo() override { *m_target = m_value; }
    void undo() override { *m_target = m_previous; }

private:
    int *m_target;
    int m_value;
    int m_previous;
};

// An empty result stands both for a menu without a list and for a list without entries; tests that
// care which it is also check list() or actions().
QStringList texts(const CommandStackView &view)
{
    QStringList list;
    if (!view.list())
        return list;
    for (int i = 0; i < view.list()->count(); ++i)
        list << view.list()->item(i)->text();
    return list;
}

QString labelText(const CommandStackView &view)
{
    return view.label() ? view.label()->text() : QString();
}

} // namespace

class TestCommandStackView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void emptyStackShowsNothingToUndo();
    void hoverSelectsEntriesAbove();
    void pressingRunsAllSelectedSteps();
    void redoMenuRunsForward();
    void newCommandEmptiesRedoMenu();
    void stackSwitchAndNull();
    void changesElsewhereRebuildClosedMenu();
    void destroyedStackLeavesMenuEmpty();
    void entriesShowWhole_data();
    void entriesShowWhole();

private:
    void pushValues(int count);

    QUndoStack m_stack;
    int m_value = 0;
};

void TestCommandStackView::init()
{
    // Clearing deletes the commands without undoing them, so the integer has to be reset
    // separately.
    m_stack.clear();
    m_value = 0;
}

// push() runs redo() at once, so afterwards the integer and the stack index both equal count.
// Later checks rely on this: at index 2 the value must be 2.
void TestCommandStackView::pushValues(int count)
{
    for (int i = 1; i <= count; ++i)
        m_stack.push(new SetValue(&m_value, i));
}

void TestCommandStackView::emptyStackShowsNothingToUndo()
{
    CommandUndoStackView undo;
    QCOMPARE(undo.objectName(), QStringLiteral("menuCommandStackView"));
    QVERIFY(undo.actions().isEmpty());
    undo.setStack(&m_stack);
    QVERIFY(texts(undo).isEmpty());
    QCOMPARE(labelText(undo), QStringLiteral("<b>Undo 0 action(s)</b>"));
    // A stack with nothing to undo still gives the menu its two actions, unlike a menu without a
    // stack.
    QCOMPARE(undo.actions().size(), 2);

    // All commands undone: the same.
    pushValues(2);
    m_stack.setIndex(0);
    QVERIFY(texts(undo).isEmpty());
    QCOMPARE(labelText(undo), QStringLiteral("<b>Undo 0 action(s)</b>"));
}

void TestCommandStackView::hoverSelectsEntriesAbove()
{
    pushValues(5);
    CommandUndoStackView undo;
    undo.setStack(&m_stack);
    QCOMPARE(texts(undo), (QStringList{"Set value to '5'", "Set value to '4'", "Set value to '3'",
                                       "Set value to '2'", "Set value to '1'"}));
    QVERIFY(undo.list()->hasMouseTracking());
    QCOMPARE(undo.list()->selectionMode(), QAbstractItemView::MultiSelection);

    // The newest step is in row 0, so entering row 2 selects rows 0 to 2, which makes three steps.
    Q_EMIT undo.list()->itemEntered(undo.list()->item(2));
    QCOMPARE(undo.list()->selectedItems().size(), 3);
    for (int row = 0; row < 5; ++row)
        QCOMPARE(undo.list()->item(row)->isSelected(), row <= 2);
    QCOMPARE(labelText(undo), QStringLiteral("<b>Undo 3 action(s)</b>"));

    // Moving up deselects the entries below.
    Q_EMIT undo.list()->itemEntered(undo.list()->item(0));
    QCOMPARE(undo.list()->selectedItems().size(), 1);
    QCOMPARE(labelText(undo), QStringLiteral("<b>Undo 1 action(s)</b>"));
}

void TestCommandStackView::pressingRunsAllSelectedSteps()
{
    pushValues(5);
    CommandUndoStackView undo;
    CommandRedoStackView redo;
    undo.setStack(&m_stack);
    redo.setStack(&m_stack);
    undo.show();
    // Created after the pushes, so it counts only the steps the menu runs.
    QSignalSpy indexChanged(&m_stack, &QUndoStack::indexChanged);

    QListWidgetItem *third = undo.list()->item(2);
    Q_EMIT undo.list()->itemEntered(third);
    Q_EMIT undo.list()->itemPressed(third);
    // The steps wait until the press has been delivered.
    QCOMPARE(m_stack.index(), 5);
    QTRY_COMPARE(m_stack.index(), 2);
    // From index 5 to 2 the signal comes three times, so the steps are undone one by one; a single
    // setIndex(2) would emit it once.
    QCOMPARE(indexChanged.count(), 3);
    QCOMPARE(m_value, 2);
    QVERIFY(!undo.isVisible());

    QTRY_COMPARE(texts(undo), (QStringList{"Set value to '2'", "Set value to '1'"}));
    // The redo menu lists the three, the last undone first.
    QCOMPARE(texts(redo), (QStringList{"Set value to '3'", "Set value to '4'", "Set value to '5'"}));
}

void TestCommandStackView::redoMenuRunsForward()
{
    pushValues(4);
    m_stack.setIndex(0);
    CommandRedoStackView redo;
    redo.setStack(&m_stack);
    QCOMPARE(texts(redo).first(), QStringLiteral("Set value to '1'"));
    // The redo list runs oldest first: row 1 covers the commands 1 and 2, which leaves both index
    // and value at 2.
    Q_EMIT redo.list()->itemEntered(redo.list()->item(1));
    QCOMPARE(labelText(redo), QStringLiteral("<b>Redo 2 action(s)</b>"));
    Q_EMIT redo.list()->itemPressed(redo.list()->item(1));
    QTRY_COMPARE(m_stack.index(), 2);
    QCOMPARE(m_value, 2);
    QTRY_COMPARE(texts(redo), (QStringList{"Set value to '3'", "Set value to '4'"}));
}

void TestCommandStackView::newCommandEmptiesRedoMenu()
{
    pushValues(3);
    m_stack.undo();
    CommandUndoStackView undo;
    CommandRedoStackView redo;
    undo.setStack(&m_stack);
    redo.setStack(&m_stack);
    QCOMPARE(texts(redo), QStringList{"Set value to '3'"});
    // Pushing onto a stack with undone commands deletes them, so command 3 can no longer be
    // redone.
    m_stack.push(new SetValue(&m_value, 9));
    QVERIFY(texts(redo).isEmpty());
    QCOMPARE(texts(undo).first(), QStringLiteral("Set value to '9'"));
}

void TestCommandStackView::stackSwitchAndNull()
{
    pushValues(3);
    QUndoStack other;
    int otherValue = 0;
    other.push(new SetValue(&otherValue, 42));

    CommandUndoStackView undo;
    undo.setStack(&m_stack);
    QCOMPARE(texts(undo).size(), 3);
    undo.setStack(&other);
    QCOMPARE(texts(undo), QStringList{"Set value to '42'"});
    // The old stack no longer reaches the menu.
    m_stack.undo();
    QCOMPARE(texts(undo), QStringList{"Set value to '42'"});

    undo.setStack(nullptr);
    QVERIFY(undo.actions().isEmpty());
    QVERIFY(!undo.list());
    // A stack that has been taken away must not fill the menu again when it changes.
    other.undo();
    QVERIFY(undo.actions().isEmpty());
}

void TestCommandStackView::changesElsewhereRebuildClosedMenu()
{
    pushValues(3);
    CommandUndoStackView undo;
    CommandRedoStackView redo;
    undo.setStack(&m_stack);
    redo.setStack(&m_stack);
    QVERIFY(!undo.isVisible());
    // The lists are compared without waiting, so a closed menu has to be rebuilt as soon as the
    // stack changes, not when it is next opened.
    m_stack.undo();
    QCOMPARE(texts(undo).size(), 2);
    QCOMPARE(texts(redo), QStringList{"Set value to '3'"});
    m_stack.redo();
    QCOMPARE(texts(undo).size(), 3);
    QVERIFY(texts(redo).isEmpty());
}

void TestCommandStackView::destroyedStackLeavesMenuEmpty()
{
    CommandUndoStackView undo;
    {
        QUndoStack shortLived;
        int value = 0;
        shortLived.push(new SetValue(&value, 1));
        undo.setStack(&shortLived);
        QCOMPARE(texts(undo).size(), 1);
    }
    // The pointer must have become null by itself when the stack was destroyed. The
    // setStack(nullptr) that follows therefore brings no new pointer, and the menu must still end
    // up without actions.
    QVERIFY(!undo.stack());
    undo.setStack(nullptr);
    QVERIFY(undo.actions().isEmpty());
}

void TestCommandStackView::entriesShowWhole_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("scrolls");
    // The test runs once per row, and init() before each run, so the 30 steps do not add to the 3.
    QTest::newRow("three long steps") << 3 << false;
    QTest::newRow("more steps than fit") << 30 << true;
}

// The history shows each step's whole text, without a sideways scroll bar;
// only a long history scrolls, downwards.
void TestCommandStackView::entriesShowWhole()
{
    QFETCH(int, count);
    QFETCH(bool, scrolls);
    for (int i = 0; i < count; ++i)
        m_stack.push(new QUndoCommand(
            QStringLiteral("Set motor.statorScript to 'stator/semi-closed slot with round bottom %1.js'").arg(i)));
    CommandUndoStackView undo;
    undo.setStack(&m_stack);
    // popup() returns at once, where exec() would block until the menu closes. Sizes and scroll
    // bars are only checked once the window is exposed, when the layout is settled.
    undo.popup(QPoint(0, 0));
    QVERIFY(QTest::qWaitForWindowExposed(&undo));
    QListWidget *list = undo.list();
    QVERIFY(list->isVisible());
    QVERIFY(!list->horizontalScrollBar()->isVisible());
    // The size hint of the column is the width the widest entry asks for; a narrower viewport
    // would cut its text.
    QVERIFY2(list->viewport()->width() >= list->sizeHintForColumn(0),
             qPrintable(QStringLiteral("%1 px for %2 px of text").arg(list->viewport()->width()).arg(list->sizeHintForColumn(0))));
    QCOMPARE(list->verticalScrollBar()->isVisible(), scrolls);
    // Without scrolling, the lower edge of the last entry has to lie inside the viewport too.
    if (!scrolls)
        QVERIFY(list->visualItemRect(list->item(count - 1)).bottom() < list->viewport()->height());
    undo.hide();
}

int main(int argc, char *argv[])
{
    // Built by hand, as QTEST_MAIN would create a plain QApplication. It must exist before the
    // tests create any widget.
    Application app(argc, argv);
    TestCommandStackView test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_commandstackview.moc"
