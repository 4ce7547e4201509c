// The layout-coils table: the tree of phases and coils over a winding, its
// edits in the manual mode as undo steps, its ranges, its columns and the
// current coil it chooses.
#include "../winding/statorregionsfixture.h"

#include "core/document.h"
#include "core/undostack.h"
#include "editors/layoutcoilitemdelegate.h"
#include "editors/layoutcoilsmodel.h"
#include "editors/layoutcoilsview.h"
#include "winding/winding.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSpinBox>
#include <QtTest>

namespace {
using Model = LayoutCoilsModel;

// Both numbers count from zero: the coil rows hang under column 0 of their phase's row. The tests
// mostly build an index afresh with this after a change instead of keeping one, since an index
// does not outlive a rebuild of the model.
QModelIndex coilIndex(const Model &model, int phase, int coil, int column)
{
    return model.index(coil, column, model.index(phase, 0));
}

// A cell delegate that counts how often the table measures a cell.
class CountingDelegate : public LayoutCoilItemDelegate
{
public:
    using LayoutCoilItemDelegate::LayoutCoilItemDelegate;
    // The override only counts and then hands on to the real delegate, so the widths and heights
    // the view works out stay those of the table in normal use.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        ++measured;
        return LayoutCoilItemDelegate::sizeHint(option, index);
    }
    // Mutable because sizeHint() is const. The tests set it back to 0 just before the step whose
    // measures they count.
    mutable int measured = 0;

    // Counts every cell measure of the view, whichever column.
    static CountingDelegate *install(LayoutCoilsView &view)
    {
        // The view is the parent and deletes the delegate, so a test may use the pointer for as
        // long as its view lives.
        auto *counting = new CountingDelegate(&view);
        view.setItemDelegate(counting);
        // In Qt a column's delegate takes precedence over the view's general one. Without this
        // loop, columns that have a delegate of their own would be measured past the counter.
        for (int column = 0; column < LayoutCoilsModel::ColumnCount; ++column)
            view.setItemDelegateForColumn(column, counting);
        return counting;
    }
};

// The texts of every cell of the rows shown, in all columns.
QSet<QString> shownTexts(const QTreeView &view)
{
    // A set, so a number shown in several cells counts once: "12" as a coil number and "12" as a
    // slot are one text. Hidden columns are read too, and the cells of a phase row without data
    // add one empty text.
    QSet<QString> texts;
    // indexBelow() steps through the rows as the tree shows them, so the children of a collapsed
    // phase are left out. An empty model gives an invalid first index and the loop does not run.
    for (QModelIndex index = view.model()->index(0, 0); index.isValid(); index = view.indexBelow(index))
        for (int column = 0; column < Model::ColumnCount; ++column)
            texts.insert(index.sibling(index.row(), column).data().toString());
    return texts;
}

int shownRows(const QTreeView &view)
{
    // Phase rows count as well as coil rows: three open phases of 40 coils give 123.
    int rows = 0;
    for (QModelIndex index = view.model()->index(0, 0); index.isValid(); index = view.indexBelow(index))
        ++rows;
    return rows;
}
} // namespace

class TestLayoutCoilsView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void treeOfPhasesAndCoils();
    void modelPassesTheTester();
    void flagsByMode_data();
    void flagsByMode();
    void editIsOneUndoStep_data();
    void editIsOneUndoStep();
    void editOutOfRangeIsRefused_data();
    void editOutOfRangeIsRefused();
    void outOfRangeValuesShowRed();
    void columnsFollowModeAndPaths();
    void selectionSetsCurrentCoil();
    void spinBoxRange();
    void cellsMeasuredOncePerChange();
    void cellsMeasuredOnceForANewWinding_data();
    void cellsMeasuredOnceForANewWinding();
    void eachTextMeasuredOnce();
};

void TestLayoutCoilsView::treeOfPhasesAndCoils()
{
    Document document;
    configureWinding(document, 36, 3, 2); // 12 coils per phase
    Model model;
    model.setWinding(document.winding());
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.columnCount(), 6);
    const QStringList headers = {"Coil #", "Slot # from", "Layer # from", "Slot # to", "Layer # to", "Parallel path #"};
    for (int c = 0; c < 6; ++c)
        QCOMPARE(model.headerData(c, Qt::Horizontal).toString(), headers.at(c));
    // Only the columns have titles; the rows have no header text.
    QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
    // The expected values come from the winding itself, so the test checks how the model shows a
    // layout and not how the layout is computed.
    const Winding::LayoutCoils layout = document.winding()->coilLayouts();
    for (int p = 0; p < 3; ++p) {
        const QModelIndex phase = model.index(p, 0);
        QCOMPARE(model.data(phase).toString(), QStringLiteral("Phase %1").arg(QChar("ABC"[p])));
        QCOMPARE(model.data(phase, Qt::BackgroundRole).value<QColor>(), phaseColor(p));
        QCOMPARE(model.data(phase, Qt::ForegroundRole).value<QColor>(), phaseColorDark(p));
        // A phase row has its text in the first column and nothing in the next.
        QVERIFY(!model.data(model.index(p, 1)).isValid());
        QCOMPARE(model.rowCount(phase), 12);
        for (int j = 0; j < 12; ++j) {
            const Winding::Coil &coil = layout.at(p).at(j);
            QCOMPARE(model.data(coilIndex(model, p, j, 0)).toString(), QString::number(j + 1));
            // The coil number is a position in the list and not a stored value, so it has a
            // display text but nothing to edit.
            QVERIFY(!model.data(coilIndex(model, p, j, 0), Qt::EditRole).isValid());
            // The winding counts slots and layers from 0 and the table from 1, so fromSlot 0 is
            // shown as "1".
            QCOMPARE(model.data(coilIndex(model, p, j, 1)).toString(), QString::number(coil.fromSlot + 1));
            QCOMPARE(model.data(coilIndex(model, p, j, 2), Qt::EditRole).toInt(), coil.fromLayer + 1);
            QCOMPARE(model.data(coilIndex(model, p, j, 3), Qt::EditRole).toInt(), coil.toSlot + 1);
            QCOMPARE(model.data(coilIndex(model, p, j, 4)).toString(), QString::number(coil.toLayer + 1));
            // The parallel path is already counted from 1 in the winding, so here no 1 is added,
            // unlike for slots and layers.
            QCOMPARE(model.data(coilIndex(model, p, j, 5)).toString(), QString::number(coil.group));
            // A coil row takes its phase's colour, made slightly lighter to set it off from the
            // phase row above it.
            QCOMPARE(model.data(coilIndex(model, p, j, 1), Qt::BackgroundRole).value<QColor>(), phaseColor(p).lighter(105));
            QCOMPARE(model.data(coilIndex(model, p, j, 3), Qt::ForegroundRole).value<QColor>(), phaseColorDark(p));
            // The parent of a cell in any column must be the phase's index in column 0, as Qt's
            // tree views expect.
            QCOMPARE(model.parent(coilIndex(model, p, j, 3)), phase);
        }
    }
    // A null winding is allowed and empties the model.
    model.setWinding(nullptr);
    QCOMPARE(model.rowCount(), 0);
}

// The model stays consistent through a rebuild, a mode change, an edit, an
// undo and a winding that goes away.
void TestLayoutCoilsView::modelPassesTheTester()
{
    // On the heap, so that the document can be deleted below while the model and its tester are
    // still alive.
    auto *document = new Document;
    configureWinding(*document, 24, 2, 2);
    Model model;
    // The tester is attached before the model gets its winding, so the signals of the first
    // filling are checked too. In this mode a broken rule fails the test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setWinding(document->winding());
    document->winding()->setModeLayoutCoils(Winding::ModeLayoutCoils::Manual);
    const int toSlot = model.data(coilIndex(model, 1, 2, 3), Qt::EditRole).toInt();
    // Moves the coil side to the next slot, with 24 wrapping to 1: 5 % 24 + 1 is 6 and 24 % 24 + 1
    // is 1. The new value thus differs from the old one and stays within 1 to 24, which setData()
    // needs to return true.
    QVERIFY(model.setData(coilIndex(model, 1, 2, 3), toSlot % 24 + 1));
    document->undo();
    document->setStatorNumberSlots(12);
    // The from-file mode starts without coils until setLayoutCoils() supplies some, so the first
    // phase has no children here.
    document->winding()->setModeLayoutCoils(Winding::ModeLayoutCoils::FromFile);
    QCOMPARE(model.rowCount(model.index(0, 0)), 0);
    // The winding goes with its document. The model must notice this and drop its rows, or the
    // next call would read through a dangling pointer.
    delete document;
    QCOMPARE(model.rowCount(), 0);
}

void TestLayoutCoilsView::flagsByMode_data()
{
    QTest::addColumn<Winding::ModeLayoutCoils>("mode");
    // Each digit in these strings is a column number, and flagsByMode() looks up every column with
    // contains(): "135" means slot from, slot to and parallel path.
    QTest::addColumn<QString>("editable");   // columns that may be edited
    QTest::addColumn<QString>("selectable"); // columns of a coil row that may be selected
    QTest::newRow("automatic") << Winding::ModeLayoutCoils::Automatic << "" << "012345";
    // In the manual mode the coil number cannot be selected, while the layer columns 2 and 4 can
    // be selected but not edited.
    QTest::newRow("manual") << Winding::ModeLayoutCoils::Manual << "135" << "12345";
    QTest::newRow("from file") << Winding::ModeLayoutCoils::FromFile << "" << "012345";
}

void TestLayoutCoilsView::flagsByMode()
{
    QFETCH(Winding::ModeLayoutCoils, mode);
    QFETCH(QString, editable);
    QFETCH(QString, selectable);
    Document document;
    configureWinding(document, 24, 2, 2);
    Winding *winding = document.winding();
    // Taken before the mode changes, because the from-file mode has no coils of its own. Without
    // this layout there would be no coil row whose flags could be read.
    const Winding::LayoutCoils automatic = winding->coilLayouts();
    winding->setModeLayoutCoils(mode);
    if (mode == Winding::ModeLayoutCoils::FromFile)
        winding->setLayoutCoils(automatic);
    Model model;
    model.setWinding(winding);
    // Phase rows only group the coils, so they are neither selectable nor editable, whatever the
    // mode.
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsSelectable));
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
    for (int c = 0; c < 6; ++c) {
        const Qt::ItemFlags f = model.flags(coilIndex(model, 0, 0, c));
        QVERIFY(f & Qt::ItemIsEnabled);
        QCOMPARE(bool(f & Qt::ItemIsEditable), editable.contains(QString::number(c)));
        QCOMPARE(bool(f & Qt::ItemIsSelectable), selectable.contains(QString::number(c)));
    }
}

void TestLayoutCoilsView::editIsOneUndoStep_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("value");
    // The values are as the user types them, counted from 1. They must differ from what the coil
    // already holds, since an equal value is refused as no change.
    QTest::newRow("slot from") << 1 << 8;
    QTest::newRow("slot to") << 3 << 20;
    QTest::newRow("parallel path") << 5 << 2;
}

void TestLayoutCoilsView::editIsOneUndoStep()
{
    QFETCH(int, column);
    QFETCH(int, value);
    Document document;
    // The last argument gives the winding two parallel paths, so that path 2 is a valid entry.
    configureWinding(document, 24, 2, 2, 2);
    Winding *winding = document.winding();
    winding->setModeLayoutCoils(Winding::ModeLayoutCoils::Manual);
    Model model;
    model.setWinding(winding);
    const Winding::LayoutCoils before = winding->coilLayouts();
    // Counted after the switch to the manual mode, so that the checks below see only the steps of
    // the edits.
    const int steps = document.undoStack()->count();

    // The value the coil already has pushes nothing.
    const QModelIndex index = coilIndex(model, 1, 3, column);
    QVERIFY(!model.setData(index, model.data(index, Qt::EditRole)));
    QCOMPARE(document.undoStack()->count(), steps);

    QVERIFY(model.setData(coilIndex(model, 1, 3, column), value));
    QCOMPARE(document.undoStack()->count(), steps + 1);
    QCOMPARE(model.data(coilIndex(model, 1, 3, column), Qt::EditRole).toInt(), value);
    Winding::LayoutCoils expected = before;
    // A reference into the expected layout, so the assignment below changes that copy. It picks
    // the member by column and turns the typed value into the stored one: 8 in column 1 becomes
    // fromSlot 7, while 2 in column 5 stays group 2.
    Winding::Coil &coil = expected[1][3];
    (column == 1 ? coil.fromSlot : column == 3 ? coil.toSlot : coil.group) = column == 5 ? value : value - 1;
    // The whole layout is compared, so an edit that also touched another coil or another member
    // would fail here.
    QVERIFY(Winding::layoutsEqual(winding->coilLayouts(), expected));

    document.undo();
    QVERIFY(Winding::layoutsEqual(winding->coilLayouts(), before));
    QCOMPARE(model.data(coilIndex(model, 1, 3, column), Qt::EditRole).toInt(),
             column == 1 ? before[1][3].fromSlot + 1 : column == 3 ? before[1][3].toSlot + 1 : before[1][3].group);
}

void TestLayoutCoilsView::editOutOfRangeIsRefused_data()
{
    QTest::addColumn<int>("column");
    // A QVariant and not an int, so that a row can also pass text that is no number.
    QTest::addColumn<QVariant>("value");
    QTest::newRow("slot 0") << 1 << QVariant(0);
    QTest::newRow("slot -3") << 3 << QVariant(-3);
    // The stator has 24 slots, so 25 is the first number past its end; 3 below is likewise the
    // first past the two paths.
    QTest::newRow("slot past the stator") << 3 << QVariant(25);
    QTest::newRow("path 0") << 5 << QVariant(0);
    QTest::newRow("path past the paths") << 5 << QVariant(3);
    QTest::newRow("not a number") << 1 << QVariant(QStringLiteral("seven"));
    // These two rows test the column and not the value: layers and coil numbers are refused
    // although 2 and 4 are ordinary numbers.
    QTest::newRow("a layer") << 2 << QVariant(2);
    QTest::newRow("the coil number") << 0 << QVariant(4);
}

void TestLayoutCoilsView::editOutOfRangeIsRefused()
{
    QFETCH(int, column);
    QFETCH(QVariant, value);
    Document document;
    configureWinding(document, 24, 2, 2, 2);
    document.winding()->setModeLayoutCoils(Winding::ModeLayoutCoils::Manual);
    Model model;
    model.setWinding(document.winding());
    const Winding::LayoutCoils before = document.winding()->coilLayouts();
    const int steps = document.undoStack()->count();
    QVERIFY(!model.setData(coilIndex(model, 0, 0, column), value));
    QVERIFY(!model.setData(model.index(0, column), 3)); // a phase row
    // A refused edit must leave neither a step in the history nor a change in the layout.
    QCOMPARE(document.undoStack()->count(), steps);
    QVERIFY(Winding::layoutsEqual(document.winding()->coilLayouts(), before));
}

// Values from a file or from ranges that shrank afterwards are shown in red
// and kept as they are.
void TestLayoutCoilsView::outOfRangeValuesShowRed()
{
    Document document;
    configureWinding(document, 24, 2, 2, 2);
    Winding *winding = document.winding();
    winding->setModeLayoutCoils(Winding::ModeLayoutCoils::Manual);
    // The layout is changed as a whole and set directly, because setData() would refuse these
    // values, as editOutOfRangeIsRefused() shows.
    Winding::LayoutCoils layout = winding->coilLayouts();
    // With two paths and 24 slots all three are out of range: path 3 is past 2, stored slot 30 is
    // past 23, and stored slot -1 is shown as 0, below the first slot.
    layout[0][0].group = 3;
    layout[0][1].toSlot = 30;
    layout[0][2].fromSlot = -1;
    winding->setLayoutCoils(layout);
    Model model;
    model.setWinding(winding);
    const QColor red(255, 0, 0);
    QCOMPARE(model.data(coilIndex(model, 0, 0, 5), Qt::ForegroundRole).value<QColor>(), red);
    QCOMPARE(model.data(coilIndex(model, 0, 0, 5)).toString(), QStringLiteral("3"));
    QCOMPARE(model.data(coilIndex(model, 0, 1, 3), Qt::ForegroundRole).value<QColor>(), red);
    QCOMPARE(model.data(coilIndex(model, 0, 2, 1), Qt::ForegroundRole).value<QColor>(), red);
    QCOMPARE(model.data(coilIndex(model, 0, 2, 1)).toString(), QStringLiteral("0"));
    // Red marks the single cell and not its row: this coil's other end is out of range, yet its
    // valid first slot keeps the phase's colour.
    QCOMPARE(model.data(coilIndex(model, 0, 1, 1), Qt::ForegroundRole).value<QColor>(), phaseColorDark(0));
}

void TestLayoutCoilsView::columnsFollowModeAndPaths()
{
    Document document;
    configureWinding(document, 24, 2, 2);
    Winding *winding = document.winding();
    LayoutCoilsView view;
    view.setWinding(winding);
    // Layers are hidden in the automatic and manual modes and shown for a layout from a file.
    QVERIFY(view.isColumnHidden(2) && view.isColumnHidden(4));
    // With a single parallel path the column would repeat the same number in every row, so it is
    // hidden until the winding has more.
    QVERIFY(view.isColumnHidden(5));
    QCOMPARE(view.selectionBehavior(), QAbstractItemView::SelectRows);

    winding->setParallelPaths(2);
    QVERIFY(!view.isColumnHidden(5));
    winding->setModeLayoutCoils(Winding::ModeLayoutCoils::Manual);
    // Cells are selected one by one in the manual mode, where single values are edited; in the
    // other two modes a click takes the whole row.
    QCOMPARE(view.selectionBehavior(), QAbstractItemView::SelectItems);
    QVERIFY(view.isColumnHidden(2));
    winding->setModeLayoutCoils(Winding::ModeLayoutCoils::FromFile);
    QVERIFY(!view.isColumnHidden(2) && !view.isColumnHidden(4));
    QCOMPARE(view.selectionBehavior(), QAbstractItemView::SelectRows);
    winding->setParallelPaths(1);
    QVERIFY(view.isColumnHidden(5));
}

void TestLayoutCoilsView::selectionSetsCurrentCoil()
{
    Document document;
    configureWinding(document, 24, 2, 2);
    Winding *winding = document.winding();
    LayoutCoilsView view;
    view.setWinding(winding);
    Model *model = view.layoutModel();
    // Phase and coil count from 0, so this is the sixth coil of the third phase.
    const Winding::Coil coil = winding->coilLayouts().at(2).at(5);
    view.selectionModel()->setCurrentIndex(coilIndex(*model, 2, 5, 1), QItemSelectionModel::ClearAndSelect);
    QCOMPARE(winding->currentCoil(), (Winding::CurrentCoil{2, coil.fromSlot, coil.fromLayer, coil.toSlot, coil.toLayer}));
    // NoUpdate moves the current index and leaves the selection alone, so this shows that the
    // current coil follows the current index. A phase row is no coil, which the winding records as
    // phase Count and -1 for the slots and layers.
    view.selectionModel()->setCurrentIndex(model->index(1, 0), QItemSelectionModel::NoUpdate);
    QCOMPARE(winding->currentCoil(), (Winding::CurrentCoil{Winding::Count, -1, -1, -1, -1}));

    // A coil whose slots lie outside the stator is no coil to show.
    winding->setModeLayoutCoils(Winding::ModeLayoutCoils::Manual);
    Winding::LayoutCoils layout = winding->coilLayouts();
    // Stored slot 40 lies past 23, the last of the 24 slots.
    layout[0][0].toSlot = 40;
    winding->setLayoutCoils(layout);
    view.selectionModel()->setCurrentIndex(coilIndex(*model, 0, 0, 1), QItemSelectionModel::ClearAndSelect);
    QCOMPARE(winding->currentCoil().phase, int(Winding::Count));
    // The next coil of the same phase is valid, so one bad coil does not keep its neighbours from
    // being chosen.
    view.selectionModel()->setCurrentIndex(coilIndex(*model, 0, 1, 1), QItemSelectionModel::ClearAndSelect);
    QCOMPARE(winding->currentCoil().phase, 0);

    // A mode change clears the choice.
    winding->setModeLayoutCoils(Winding::ModeLayoutCoils::Automatic);
    QCOMPARE(winding->currentCoil().phase, int(Winding::Count));
    QVERIFY(!view.selectionModel()->hasSelection());
}

void TestLayoutCoilsView::spinBoxRange()
{
    Document document;
    configureWinding(document, 24, 2, 2, 2);
    document.winding()->setModeLayoutCoils(Winding::ModeLayoutCoils::Manual);
    LayoutCoilsView view;
    view.setWinding(document.winding());
    Model *model = view.layoutModel();
    QStyleOptionViewItem option;
    // Asks the column's delegate for an editor directly, without opening one in the view, and so
    // has to delete it itself. An editor that is no spin box gives (-1, -1), which fails the
    // comparison instead of dereferencing null.
    auto rangeOf = [&](int column) {
        const QModelIndex index = coilIndex(*model, 0, 0, column);
        QWidget *editor = view.itemDelegateForColumn(column)->createEditor(&view, option, index);
        auto *spin = qobject_cast<QSpinBox *>(editor);
        const QPair<int, int> range = spin ? qMakePair(spin->minimum(), spin->maximum()) : qMakePair(-1, -1);
        delete editor;
        return range;
    };
    // The bounds are in the numbers shown, from 1, and match what setData() accepts: up to the
    // slot count for slots and up to the path count for paths.
    QCOMPARE(rangeOf(3), qMakePair(1, 24));
    QCOMPARE(rangeOf(1), qMakePair(1, 24));
    QCOMPARE(rangeOf(5), qMakePair(1, 2));
    QVERIFY(qobject_cast<LayoutCoilItemDelegate *>(view.itemDelegateForColumn(1)));
}

// The class with Q_OBJECT is declared in this source file, so its moc output has to be included
// here, after the class. The slots defined further down need only their declarations at this
// point.
QTEST_MAIN(TestLayoutCoilsView)
#include "tst_layoutcoilsview.moc"

// The table fits its columns to their cells once per change of its rows:
// each cell is measured once (its rows are of one height, found from the
// first row), and a change of the scroll range alone (the editor resized)
// measures nothing.  The widths follow the new rows.
void TestLayoutCoilsView::cellsMeasuredOncePerChange()
{
    Document document;
    configureWinding(document, 120, 4, 2, 2);
    LayoutCoilsView view;
    // Installed before the winding arrives, so the counter is in place for the first measure.
    CountingDelegate *counting = CountingDelegate::install(view);
    view.setWinding(document.winding());
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    // Showing the table has already measured cells; from here only the change below counts.
    counting->measured = 0;
    document.setRotorNumberPolePairs(5);
    // The tree puts off its layout to the event loop, so the events must run before the rows and
    // measures are counted.
    QCoreApplication::processEvents();
    const int rows = shownRows(view);
    // Makes sure that the phases are open. With collapsed phases only a few rows would be shown
    // and the limit below would say little. For 123 rows that limit is (123 + 2) * 6 = 750
    // measures.
    QVERIFY2(rows > 120, qPrintable(QString::number(rows)));
    // Each cell once for its column's width; the first row also for the
    // rows' height, at each of the tree's layout passes (two).
    QVERIFY2(counting->measured > 0 && counting->measured <= (rows + 2) * Model::ColumnCount,
             qPrintable(QStringLiteral("%1 measures of %2 rows").arg(counting->measured).arg(rows)));
    // sizeHintForColumn() is public in QAbstractItemView but protected in QTreeView. Through the
    // base reference the call is allowed and, being virtual, still reaches the tree's own version.
    const QAbstractItemView &measure = view; // the tree's own measure, as a fresh resize to contents
    // The last column is left out because a tree's header stretches it by default to fill the
    // view, so its width need not match its cells.
    for (int column = 0; column + 1 < Model::ColumnCount; ++column)
        if (!view.isColumnHidden(column))
            QCOMPARE(view.columnWidth(column),
                     qMax(measure.sizeHintForColumn(column), view.header()->sectionSizeHint(column)));

    // Needed again, since the width checks above measured cells through the same delegate.
    counting->measured = 0;
    // Only the height changes, first up and then down, so the scroll range moves while the rows
    // and their texts stay the same.
    view.resize(400, 600);
    QCoreApplication::processEvents();
    view.resize(400, 200);
    QCoreApplication::processEvents();
    QCOMPARE(counting->measured, 0);
}

void TestLayoutCoilsView::cellsMeasuredOnceForANewWinding_data()
{
    QTest::addColumn<bool>("shown");
    // The hidden case covers a table that gets its winding before it is first shown; its columns
    // must be fitted then too, as the count above 0 below requires.
    QTest::newRow("shown") << true;
    QTest::newRow("hidden") << false;
}

// The winding given to the table (its editor's first show) measures each cell
// once for its column's width, as a change does.
void TestLayoutCoilsView::cellsMeasuredOnceForANewWinding()
{
    QFETCH(bool, shown);
    Document document;
    configureWinding(document, 120, 4, 2, 2);
    LayoutCoilsView view;
    CountingDelegate *counting = CountingDelegate::install(view);
    view.resize(400, 300);
    if (shown) {
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
    }

    // The view is still empty here, so what is counted from now on comes from the new winding
    // alone.
    counting->measured = 0;
    view.setWinding(document.winding());
    QCoreApplication::processEvents();
    const int rows = shownRows(view);
    QVERIFY2(rows > 120, qPrintable(QString::number(rows)));
    QVERIFY2(counting->measured > 0 && counting->measured <= (rows + 2) * Model::ColumnCount,
             qPrintable(QStringLiteral("%1 measures of %2 rows").arg(counting->measured).arg(rows)));
}

// A large winding's thousands of cells hold a few hundred numbers: the table
// measures each text once, whatever cells show it, and its columns come out
// as wide as the tree's own measure makes them.
void TestLayoutCoilsView::eachTextMeasuredOnce()
{
    Document document;
    // Large enough that cells far outnumber texts: 243 rows of six cells are 1458 cells, with slot
    // numbers up to 240, three phase names and one empty text, so at most 244 texts.
    configureWinding(document, 240, 4, 2, 2);
    LayoutCoilsView view;
    CountingDelegate *counting = CountingDelegate::install(view);
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    counting->measured = 0;
    view.setWinding(document.winding());
    QCoreApplication::processEvents();
    const int rows = shownRows(view);
    // Taken over all columns, hidden ones too, which can only raise the number of texts and so the
    // limit below, never lower it.
    const int texts = int(shownTexts(view).size());
    // Six cells a row, of numbers up to the slot count.
    QVERIFY2(rows > 240 && texts < 2 * rows, qPrintable(QStringLiteral("%1 texts in %2 rows").arg(texts).arg(rows)));
    // Each text once for the widths; the first row also for the rows'
    // height, at each of the tree's layout passes (two).
    QVERIFY2(counting->measured <= texts + 2 * Model::ColumnCount,
             qPrintable(QStringLiteral("%1 measures of %2 texts").arg(counting->measured).arg(texts)));
    // Checked after the count, because this measures every column again through the counting
    // delegate. The widths must match even though repeated texts were measured only once.
    const QAbstractItemView &measure = view;
    for (int column = 0; column + 1 < Model::ColumnCount; ++column)
        if (!view.isColumnHidden(column))
            QCOMPARE(view.columnWidth(column),
                     qMax(measure.sizeHintForColumn(column), view.header()->sectionSizeHint(column)));
}
