/*
 * Exercises drop-down boxes whose entries stand for typed values, checking the item texts, the
 * selected position and what the change signal reports. A test builds a box, attaches a QSignalSpy
 * and then moves the selection by index or by value, while texts() and values() turn box and spy
 * into lists that one comparison can check. The contract that recurs is that a newly chosen value
 * is reported once, while a cleared selection, index -1, reports nothing. Only the data-driven
 * boundary condition test uses the global warning capture, which it installs and removes itself.
 */
#include "views/airgapmeshqualitycombobox.h"
#include "views/boundaryconditioncombobox.h"
#include "views/directioncombobox.h"
#include "views/magnetizationcombobox.h"
#include "views/modelayoutcoilscombobox.h"
#include "views/numberslotlayerscombobox.h"
#include "views/slotlayersorientationcombobox.h"
#include "views/windingcircuitcombobox.h"
#include "views/wireawgcombobox.h"

#include <QtTest>

namespace {

QStringList texts(const QComboBox &box)
{
    QStringList list;
    for (int i = 0; i < box.count(); ++i)
        list << box.itemText(i);
    return list;
}

// Collects the first argument of every recorded emission in order, so one comparison covers both
// how often the signal fired and with what. T has to match the payload: a variant that cannot
// convert yields a default-constructed T, not an error.
template<typename T>
QList<T> values(const QSignalSpy &spy)
{
    QList<T> list;
    for (const QList<QVariant> &arguments : spy)
        list << arguments.at(0).value<T>();
    return list;
}

// Globals, because a Qt message handler is a plain function pointer and cannot carry state. The
// list keeps its content between data rows, so it has to be cleared before each capture.
QStringList g_warnings;
QtMessageHandler g_previous = nullptr;
// Keeps warnings only. Nothing is passed on to the previous handler, so messages of other types go
// unseen while this one is installed.
void capture(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        g_warnings << message;
}

} // namespace

class TestEnumerationComboBox : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void modeLayoutCoils();
    void slotLayersOrientation();
    void windingCircuit();
    void magnetDirectionAndMagnetization();
    void airgapMeshQuality();
    // Qt Test pairs this with the slot of the same name without _data and runs that slot once per
    // row added here.
    void boundaryConditionItems_data();
    void boundaryConditionItems();
    void boundaryConditionKeepsOrReplacesItsPosition();
    void numberSlotLayers();
    void wireAwg();
};

void TestEnumerationComboBox::modeLayoutCoils()
{
    ModeLayoutCoilsComboBox box;
    QSignalSpy spy(&box, &ModeLayoutCoilsComboBox::currentValueChanged);
    QCOMPARE(texts(box), QStringList({"Automatic", "Manual", "From file"}));
    QCOMPARE(box.currentIndex(), 0);
    // The item must hold the enum itself under its registered type name, not a bare int.
    QCOMPARE(QMetaType::typeName(box.itemData(0).userType()), "Winding::ModeLayoutCoils");
    box.setCurrentIndex(2);
    QCOMPARE(values<Winding::ModeLayoutCoils>(spy), QList<Winding::ModeLayoutCoils>{Winding::ModeLayoutCoils::FromFile});
    // Choosing the value that is already current leaves the index at 2, so the signal count stays
    // at 1.
    box.setCurrentValue(Winding::ModeLayoutCoils::FromFile);
    QCOMPARE(spy.size(), 1);
    box.setCurrentValue(Winding::ModeLayoutCoils::Manual);
    QCOMPARE(box.currentIndex(), 1);
    QCOMPARE(spy.size(), 2);
    // A cleared selection is no value: nothing to report (never "Automatic").
    box.setCurrentValue(static_cast<Winding::ModeLayoutCoils>(7));
    QCOMPARE(box.currentIndex(), -1);
    QCOMPARE(spy.size(), 2);
}

void TestEnumerationComboBox::slotLayersOrientation()
{
    SlotLayersOrientationComboBox box;
    QSignalSpy spy(&box, &SlotLayersOrientationComboBox::currentValueChanged);
    QCOMPARE(texts(box), QStringList({"Upper / Lower", "Left / Right"}));
    QCOMPARE(box.currentData().value<Winding::LayersOrientation>(), Winding::LayersOrientation::UpperLower);
    // The enum's number is not the item's position: item 0 holds 1. Code that needs the value has
    // to read the item data instead of the index.
    QCOMPARE(box.currentData().toInt(), 1);
    box.setCurrentValue(Winding::LayersOrientation::LeftRight);
    QCOMPARE(box.currentIndex(), 1);
    QCOMPARE(values<Winding::LayersOrientation>(spy),
             QList<Winding::LayersOrientation>{Winding::LayersOrientation::LeftRight});
}

void TestEnumerationComboBox::windingCircuit()
{
    WindingCircuitComboBox box;
    QSignalSpy spy(&box, &WindingCircuitComboBox::currentValueChanged);
    QCOMPARE(texts(box), QStringList({"Star connection", "Delta connection"}));
    box.setCurrentIndex(1);
    QCOMPARE(values<Winding::Circuit>(spy), QList<Winding::Circuit>{Winding::Circuit::DeltaConnection});
    // Clearing by index is as silent as clearing by an unlisted value; the one emission is still
    // that of the delta connection.
    box.setCurrentIndex(-1);
    QCOMPARE(spy.size(), 1);
}

void TestEnumerationComboBox::magnetDirectionAndMagnetization()
{
    DirectionComboBox direction;
    QSignalSpy directionSpy(&direction, &DirectionComboBox::currentValueChanged);
    QCOMPARE(texts(direction), QStringList({"From", "Toward", "Clockwise", "Counter-clockwise"}));
    // For this enum number and position do agree, running from 0 to 3, which is why CCW is
    // expected at index 3 below.
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(QMetaType::typeName(direction.itemData(i).userType()), "Magnet::Direction");
        QCOMPARE(int(direction.itemData(i).value<Magnet::Direction>()), i);
    }
    direction.setCurrentValue(Magnet::Direction::CCW);
    QCOMPARE(direction.currentIndex(), 3);
    QCOMPARE(values<MagnetMaterial::Direction>(directionSpy),
             QList<MagnetMaterial::Direction>{MagnetMaterial::Direction::CCW});

    MagnetizationComboBox magnetization;
    QSignalSpy magnetizationSpy(&magnetization, &MagnetizationComboBox::currentValueChanged);
    QCOMPARE(texts(magnetization), QStringList({"Radial", "Parallel"}));
    magnetization.setCurrentValue(Magnet::Magnetization::Parallel);
    QCOMPARE(values<Magnet::Magnetization>(magnetizationSpy),
             QList<Magnet::Magnetization>{Magnet::Magnetization::Parallel});
    // Unknown is a member of the enum but has no item, so it clears the selection and the count
    // stays at 1.
    magnetization.setCurrentValue(Magnet::Magnetization::Unknown);
    QCOMPARE(magnetization.currentIndex(), -1);
    QCOMPARE(magnetizationSpy.size(), 1);
}

void TestEnumerationComboBox::airgapMeshQuality()
{
    AirgapMeshQualityComboBox box;
    QSignalSpy spy(&box, &AirgapMeshQualityComboBox::currentValueChanged);
    QCOMPARE(texts(box), QStringList({"High", "Medium", "Low"}));
    box.setCurrentValue(1.5);
    QCOMPARE(box.currentText(), QStringLiteral("Medium"));
    QCOMPARE(values<double>(spy), QList<double>{1.5});
    // 1.25 is no quality of the list: the selection clears and no 0.0 is
    // reported as a quality.
    box.setCurrentValue(1.25);
    QCOMPARE(box.currentIndex(), -1);
    QCOMPARE(spy.size(), 1);
    box.setCurrentIndex(2);
    // The cleared selection in between leaves no entry: 1.5 is followed directly by 2.0, the value
    // behind "Low".
    QCOMPARE(values<double>(spy), QList<double>({1.5, 2.0}));
}

// The enum travels as int and is cast back in the test. Periodic is offered only from two pole
// pairs on: with one pair it is left out quietly when antiperiodic is allowed, but with a warning
// when periodic itself is the allowed condition.
void TestEnumerationComboBox::boundaryConditionItems_data()
{
    QTest::addColumn<int>("allowed");
    QTest::addColumn<int>("polePairs");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("warning");
    QTest::newRow("antiperiodic, 1 pole pair") << int(Document::Antiperiodic) << 1
                                               << QStringList({"Antiperiodic", "None"}) << false;
    QTest::newRow("antiperiodic, 4 pole pairs") << int(Document::Antiperiodic) << 4
                                                << QStringList({"Antiperiodic", "Periodic", "None"}) << false;
    QTest::newRow("periodic, 1 pole pair") << int(Document::Periodic) << 1 << QStringList({"None"}) << true;
    QTest::newRow("periodic, 3 pole pairs") << int(Document::Periodic) << 3 << QStringList({"Periodic", "None"})
                                            << false;
    QTest::newRow("none") << int(Document::None) << 4 << QStringList({"None"}) << false;
}

void TestEnumerationComboBox::boundaryConditionItems()
{
    QFETCH(int, allowed);
    QFETCH(int, polePairs);
    BoundaryConditionComboBox box;
    QCOMPARE(texts(box), QStringList{"None"});
    // A new box already lists "None" but has nothing selected.
    QCOMPARE(box.currentIndex(), -1);
    QSignalSpy spy(&box, &BoundaryConditionComboBox::currentValueChanged);
    g_warnings.clear();
    // The capture surrounds updateItems() alone. It has to be undone before the checks, because a
    // failing check returns from the function at once and would leave the handler installed for
    // later tests.
    g_previous = qInstallMessageHandler(capture);
    box.updateItems(static_cast<Document::BoundaryCondition>(allowed), polePairs);
    qInstallMessageHandler(g_previous);
    QTEST(texts(box), "items");
    QFETCH(bool, warning);
    QCOMPARE(g_warnings, warning ? QStringList{"Set BoundaryCondition::Periodic and numberPolePair < 2"}
                                 : QStringList());
    // Refilling the list may move the selection, yet it must not look like a user's choice.
    QCOMPARE(spy.size(), 0);
}

void TestEnumerationComboBox::boundaryConditionKeepsOrReplacesItsPosition()
{
    BoundaryConditionComboBox box;
    // Four pole pairs give Antiperiodic, Periodic and None, which puts None at position 2.
    box.updateItems(Document::Antiperiodic, 4);
    box.setCurrentValue(Document::None);
    QCOMPARE(box.currentIndex(), 2);
    // Attached only now, so that the choice of None above is not counted.
    QSignalSpy spy(&box, &BoundaryConditionComboBox::currentValueChanged);
    // Position 2 no longer exists: the item of the allowed value takes over.
    box.updateItems(Document::Periodic, 4);
    QCOMPARE(box.currentText(), QStringLiteral("Periodic"));
    // Position 0 still exists and stays current, whatever value it holds now.
    box.updateItems(Document::Antiperiodic, 4);
    QCOMPARE(box.currentIndex(), 0);
    box.setCurrentIndex(1);
    // With one pole pair only "None" is left. Position 1 is gone and the allowed value, Periodic,
    // has no item to take over, so the selection clears.
    box.updateItems(Document::Periodic, 1);
    QCOMPARE(box.currentIndex(), -1);
    QCOMPARE(spy.size(), 1); // only the user's choice of "Periodic"
    QCOMPARE(spy.at(0).at(0).value<Document::BoundaryCondition>(), Document::Periodic);
}

void TestEnumerationComboBox::numberSlotLayers()
{
    NumberSlotLayersComboBox box;
    QSignalSpy spy(&box, &NumberSlotLayersComboBox::currentValueChanged);
    QCOMPARE(texts(box), QStringList({"Single layer", "Double layer"}));
    QCOMPARE(box.maxCount(), 2);
    box.updateItems(2);
    QCOMPARE(box.currentText(), QStringLiteral("Double layer"));
    // A count above two switches to the long list of ten, where count n sits at position n - 1.
    box.updateItems(5);
    QCOMPARE(box.count(), 10);
    QCOMPARE(box.itemText(9), QStringLiteral("Ten layers"));
    QCOMPARE(box.currentText(), QStringLiteral("Five layers"));
    // Shrinking from five layers to one reports the one new count, no count
    // on the way.
    box.updateItems(1);
    QCOMPARE(box.count(), 2);
    QCOMPARE(box.currentText(), QStringLiteral("Single layer"));
    // The signal carries the number of layers, not the position: 2, 5 and 1 for the positions 1, 4
    // and 0.
    QCOMPARE(values<int>(spy), QList<int>({2, 5, 1}));
    box.updateItems(1);
    QCOMPARE(spy.size(), 3);
    // Both 11, beyond the longest list, and 0 clear the selection without a signal.
    box.updateItems(11);
    QCOMPARE(box.currentIndex(), -1);
    box.updateItems(0);
    QCOMPARE(box.currentIndex(), -1);
    QCOMPARE(spy.size(), 3);
}

void TestEnumerationComboBox::wireAwg()
{
    WireAwgComboBox box;
    QSignalSpy spy(&box, &WireAwgComboBox::currentNameChanged);
    // Four sizes from 4/0 to 1/0 and forty from 1 to 40 make 44, so 40 AWG is at index 43.
    QCOMPARE(box.count(), 44);
    QCOMPARE(box.itemText(0), QStringLiteral("4/0 AWG"));
    QCOMPARE(box.itemText(43), QStringLiteral("40 AWG"));
    // The items carry no data: the text is the value, and the signal reports a name.
    QVERIFY(!box.itemData(0).isValid());
    QCOMPARE(box.currentText(), QStringLiteral("24 AWG"));
    QCOMPARE(spy.size(), 0);
    box.setCurrentName(QStringLiteral("1/0 AWG"));
    QCOMPARE(box.currentIndex(), 3);
    QCOMPARE(values<QString>(spy), QStringList{"1/0 AWG"});
    // Names are matched as written: "0 AWG" is not taken for "1/0 AWG", so the selection clears
    // silently.
    box.setCurrentName(QStringLiteral("0 AWG"));
    QCOMPARE(box.currentIndex(), -1);
    QCOMPARE(spy.size(), 1);
}

QTEST_MAIN(TestEnumerationComboBox)
#include "tst_enumerationcombobox.moc"
