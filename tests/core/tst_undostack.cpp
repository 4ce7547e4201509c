// The undo stack: property commands, batch commands, the document's push
// operations and undo/redo, the limit, and the JSON history in the project.
#include "../common/logcapture.h"

#include "core/commandsetpropertyobject.h"
#include "core/document.h"
#include "core/undohistory.h"
#include "core/undostack.h"
#include "materials/ironmaterial.h"
#include "materials/materials.h"
#include "scripting/scriptobject.h"
#include "winding/winding.h"

#include <QDataStream>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

// A value that counts how often it is written out as text.
struct CountedText
{
    int value = 0;
};
Q_DECLARE_METATYPE(CountedText)

namespace {

int countedTexts = 0;

QString countedTextString(const CountedText &counted)
{
    ++countedTexts;
    return QStringLiteral("counted %1").arg(counted.value);
}

QByteArray savedHistory(QUndoStack *stack)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(17);
    saveUndoStack(stack, out);
    return bytes;
}

QJsonObject historyJson(const QByteArray &saved)
{
    QDataStream in(saved);
    in.setVersion(17);
    QByteArray text;
    in >> text;
    return QJsonDocument::fromJson(text).object();
}

bool loadHistory(Document &document, const QByteArray &saved)
{
    QDataStream in(saved);
    in.setVersion(17);
    return loadUndoStack(document.undoStack(), in, &document);
}

QByteArray historyOf(const QJsonObject &root)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(17);
    out << QJsonDocument(root).toJson(QJsonDocument::Compact);
    return bytes;
}

QJsonObject propertyJson(const QString &object, const QString &name, const QVariant &newValue,
                         const QVariant &prevValue)
{
    QJsonObject json;
    json.insert("type", "CommandSetPropertyObject");
    json.insert("object", object);
    json.insert("nameProp", name);
    json.insert("newValue", encodeUndoValue(newValue));
    json.insert("prevValue", encodeUndoValue(prevValue));
    return json;
}

// The structure of a command tree as text: "text{child,child{grandchild}}".
QString shape(const QUndoCommand *command)
{
    QString text = command->text();
    if (command->childCount() > 0) {
        QStringList children;
        for (int i = 0; i < command->childCount(); ++i)
            children << shape(command->child(i));
        text += "{" + children.join(",") + "}";
    }
    return text;
}

QStringList shapes(const QUndoStack *stack)
{
    QStringList list;
    for (int i = 0; i < stack->count(); ++i)
        list << shape(stack->command(i));
    return list;
}

// An object with a map property, to see map values in the log.
class MapHolder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantMap map MEMBER m_map)
public:
    QVariantMap m_map;
};

} // namespace

class TestUndoStack : public QObject
{
    Q_OBJECT

private slots:
    void stackHasItsLimit()
    {
        UndoStack stack;
        QCOMPARE(stack.undoLimit(), 256);
    }

    void pushUndoRedoWithLogLines()
    {
        Document document;
        LogCapture log;
        QVERIFY(document.pushSetProperty("statorNumberSlots", 24));
        QCOMPARE(document.statorNumberSlots(), 24);
        QCOMPARE(document.undoStack()->count(), 1);
        QCOMPARE(document.undoStack()->command(0)->text(), QString("Set motor.statorNumberSlots to '24'"));
        QCOMPARE(log.messages(QtInfoMsg), QStringList() << "\">>>   Redo motor.statorNumberSlots from '18' to '24'\"");

        log.clear();
        document.undo();
        QCOMPARE(document.statorNumberSlots(), 18);
        // The undo step regenerates the motor geometry, which logs its own line.
        QCOMPARE(log.messages(QtInfoMsg).filter(">>>"), QStringList() << "\">>>   Undo motor.statorNumberSlots from '24' to '18'\"");

        log.clear();
        document.redo();
        QCOMPARE(document.statorNumberSlots(), 24);
        QCOMPARE(log.messages(QtInfoMsg).filter(">>>"), QStringList() << "\">>>   Redo motor.statorNumberSlots from '18' to '24'\"");
    }

    void pushesOnlyRealChangesOfExistingProperties()
    {
        Document document;
        LogCapture log;
        QVERIFY(!document.pushSetProperty("statorNumberSlots", 18));
        QVERIFY(!document.pushSetProperty("statorNumberSlots", QVariant(18.0)));
        QVERIFY(!document.pushSetProperty("statorNumberSlotz", 20));
        QVERIFY(!document.dynamicPropertyNames().contains("statorNumberSlotz"));
        QVERIFY(log.contains(QtCriticalMsg, "statorNumberSlotz"));
        QCOMPARE(document.undoStack()->count(), 0);

        QVERIFY(document.pushSetMaterialsProperty("statorIronMaterial", QString("M270-35A")));
        QCOMPARE(document.materials()->statorIronMaterial(), QString("M270-35A"));
        QVERIFY(document.pushSetWindingProperty("numberLayers", 2));
        QCOMPARE(document.winding()->numberLayers(), 2);
        QVERIFY(document.pushSetProperty("machineType", QVariant::fromValue(Document::MachineType::OuterRotor)));
        QCOMPARE(document.machineType(), Document::MachineType::OuterRotor);
        QCOMPARE(document.undoStack()->count(), 3);
        document.undo();
        QCOMPARE(document.machineType(), Document::MachineType::InnerRotor);
    }

    // A listener that answers a change by pushing a step of its own (a widget
    // whose range clamps its value) must not nest that step inside the one
    // being done, undone or redone.
    void noPushWhileACommandWritesItsValue()
    {
        Document document;
        LogCapture log;
        int attempts = 0;
        QObject::connect(&document, &Document::statorNumberSlotsChanged, &document, [&document, &attempts] {
            ++attempts;
            QVERIFY(!document.pushSetProperty("laminationLength", 42.0 + attempts));
            QVERIFY(!document.pushUndoCommand(new CommandSetPropertyObject(&document, "airgapNumberLayers", 5)));
        });
        QVERIFY(document.pushSetProperty("statorNumberSlots", 24));
        document.undo();
        document.redo();
        QCOMPARE(attempts, 3);
        QCOMPARE(document.undoStack()->count(), 1);
        QCOMPARE(document.laminationLength(), 100.0);
        QCOMPARE(document.airgapNumberLayers(), 3);
        QVERIFY(log.contains(QtWarningMsg, "pushed while a command runs"));
        // Outside a command the same pushes go through.
        QVERIFY(document.pushSetProperty("laminationLength", 80.0));
        QCOMPARE(document.undoStack()->count(), 2);
    }

    void previousValueIsTakenAtTheFirstRedo()
    {
        Document document;
        auto *command = new CommandSetPropertyObject(&document, "laminationLength", 80.0);
        QVERIFY(!command->previousValue().isValid());
        document.setLaminationLength(95.0); // an edit made before the push
        document.pushUndoCommand(command);
        QCOMPARE(document.laminationLength(), 80.0);
        QCOMPARE(command->previousValue().toDouble(), 95.0);
        document.undo();
        QCOMPARE(document.laminationLength(), 95.0);
    }

    void batchRunsChildrenInOrderAndBack()
    {
        Document document;
        QStringList order;
        connect(&document, &Document::statorOuterDiameterChanged, this, [&order] { order << "outer"; });
        connect(&document, &Document::statorInnerDiameterChanged, this, [&order] { order << "inner"; });
        connect(&document, &Document::laminationLengthChanged, this, [&order] { order << "length"; });

        auto *batch = new UndoCommand("Stator size");
        new CommandSetPropertyObject(&document, "statorOuterDiameter", 320.0, batch);
        new CommandSetPropertyObject(&document, "statorInnerDiameter", 160.0, batch);
        new CommandSetPropertyObject(&document, "laminationLength", 120.0, batch);

        LogCapture log;
        QVERIFY(document.pushUndoCommand(batch));
        QCOMPARE(order, QStringList({"outer", "inner", "length"}));
        const QStringList redoLines = log.messages(QtInfoMsg);
        QCOMPARE(redoLines.size(), 4);
        QCOMPARE(redoLines.at(0), QString("\">>> Redo batch cmd\" \"Stator size\""));
        QCOMPARE(redoLines.at(1), QString("\">>>   Redo motor.statorOuterDiameter from '300' to '320'\""));
        QCOMPARE(redoLines.at(3), QString("\">>>   Redo motor.laminationLength from '100' to '120'\""));

        order.clear();
        log.clear();
        document.undo();
        QCOMPARE(order, QStringList({"length", "inner", "outer"}));
        QCOMPARE(log.messages(QtInfoMsg).first(), QString("\">>> Undo batch cmd\" \"Stator size\""));
        QCOMPARE(document.statorOuterDiameter(), 300.0);
        QCOMPARE(document.statorInnerDiameter(), 150.0);
        QCOMPARE(document.laminationLength(), 100.0);
    }

    // A step of a batch that changes nothing is not logged as a change; a
    // step that records a value the later steps change carries that change,
    // so the history says what happened and undo restores it.
    void batchStepsRecordOnlyRealChanges()
    {
        Document document;
        document.setAutoSizeBoundMesh(false);
        document.setSizeBoundMesh(5.0);
        auto *batch = new UndoCommand("Mesh size");
        new CommandSetPropertyObject(&document, "laminationLength", 100.0, batch);
        new CommandSetPropertyObject(&document, "sizeBoundMesh", 5.0, batch);
        new CommandSetPropertyObject(&document, "autoSizeBoundMesh", true, batch);
        LogCapture log;
        QVERIFY(document.pushUndoCommand(batch));
        QCOMPARE(document.sizeBoundMesh(), 30.0);
        const QStringList lines = log.messages(QtInfoMsg).filter(">>>   ");
        QCOMPARE(lines, QStringList({"\">>>   Redo motor.autoSizeBoundMesh from 'false' to 'true'\"",
                                     "\">>>   Redo motor.sizeBoundMesh from '5' to '30'\""}));

        log.clear();
        document.undo();
        QVERIFY(!document.autoSizeBoundMesh());
        QCOMPARE(document.sizeBoundMesh(), 5.0);
        QVERIFY(log.messages(QtInfoMsg).filter("laminationLength").isEmpty());
        document.redo();
        QCOMPARE(document.sizeBoundMesh(), 30.0);

        // A batch of steps that change nothing is no step at all.
        auto *idle = new UndoCommand("Nothing");
        new CommandSetPropertyObject(&document, "laminationLength", 100.0, idle);
        new CommandSetPropertyObject(document.rotorScriptObject(), "properties", QVariantMap(), idle);
        document.pushUndoCommand(idle);
        QCOMPARE(document.undoStack()->count(), 1);
        document.pushUndoCommand(new CommandSetPropertyObject(&document, "laminationLength", 100.0));
        QCOMPARE(document.undoStack()->count(), 1);
    }

    // One layer forces an automatic coil span; the layer step carries that
    // switch, so undo gives the two layers back with the span chosen by hand.
    void layerStepCarriesTheCoilSpan()
    {
        Document document;
        Winding *w = document.winding();
        w->setNumberLayers(2);
        w->setAutoCalcCoilSpan(false);
        w->setCoilSpan(4);
        QVERIFY(document.pushSetWindingProperty("numberLayers", 1));
        QCOMPARE(w->numberLayers(), 1);
        QVERIFY(w->autoCalcCoilSpan());
        QCOMPARE(document.undoStack()->count(), 1);
        document.undo();
        QCOMPARE(w->numberLayers(), 2);
        QVERIFY(!w->autoCalcCoilSpan());
        QCOMPARE(w->coilSpan(), 4);
        document.redo();
        QCOMPARE(w->numberLayers(), 1);
        QVERIFY(w->autoCalcCoilSpan());
        document.undo();
        QVERIFY(!w->autoCalcCoilSpan());
        QCOMPARE(w->coilSpan(), 4);
    }

    void batchWithAMisspelledPropertyIsRefused()
    {
        Document document;
        auto *batch = new UndoCommand("Broken");
        new CommandSetPropertyObject(&document, "laminationLength", 120.0, batch);
        new CommandSetPropertyObject(document.statorScriptObject(), "slotWidht", 3.0, batch);
        LogCapture log;
        QVERIFY(!document.pushUndoCommand(batch));
        QCOMPARE(document.undoStack()->count(), 0);
        QCOMPARE(document.laminationLength(), 100.0);
        QVERIFY(document.statorScriptObject()->dynamicPropertyNames().isEmpty());
        QVERIFY(log.contains(QtCriticalMsg, "slotWidht"));
    }

    void mapValuesAreLoggedInTheirOwnForm()
    {
        MapHolder holder;
        holder.setObjectName("stator");
        QVariantMap before{{"a", 1}, {"b", 2}};
        holder.m_map = before;
        QUndoStack stack;
        LogCapture log;
        stack.push(new CommandSetPropertyObject(&holder, "map", QVariantMap(), before));
        stack.undo();
        QCOMPARE(log.messages(QtInfoMsg), QStringList({"\">>>   Redo stator.map from '[{a,1}, {b,2}]' to '[empty]'\"",
                                                      "\">>>   Undo stator.map from '[empty]' to '[{a,1}, {b,2}]'\""}));
        QCOMPARE(holder.m_map, before);
    }

    void eachValueIsWrittenOutOnce()
    {
        // A value of many shapes takes long to write out: a step writes each
        // of its values once, however often it is undone and redone.
        static const bool registered = QMetaType::registerConverter<CountedText, QString>(&countedTextString);
        QVERIFY(registered);
        QObject holder;
        holder.setObjectName("stator");
        holder.setProperty("value", QVariant::fromValue(CountedText{1}));
        QUndoStack stack;
        LogCapture log;
        countedTexts = 0;
        stack.push(new CommandSetPropertyObject(&holder, "value", QVariant::fromValue(CountedText{2}),
                                                QVariant::fromValue(CountedText{1})));
        for (int i = 0; i < 3; ++i) {
            stack.undo();
            QCOMPARE(holder.property("value").value<CountedText>().value, 1);
            stack.redo();
            QCOMPARE(holder.property("value").value<CountedText>().value, 2);
        }
        QCOMPARE(stack.command(0)->text(), QString("Set stator.value to 'counted 2'"));
        const QStringList lines = log.messages(QtInfoMsg);
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines.at(5), QString("\">>>   Undo stator.value from 'counted 2' to 'counted 1'\""));
        QCOMPARE(lines.at(6), QString("\">>>   Redo stator.value from 'counted 1' to 'counted 2'\""));
        QCOMPARE(countedTexts, 2);
    }

    void undoInProgressFlagAndRegeneration()
    {
        Document document;
        document.markLoaded();
        bool flagSeen = false;
        connect(&document, &Document::statorNumberSlotsChanged, this,
                [&] { flagSeen = document.isUndoInProgress(); });
        document.pushSetProperty("statorNumberSlots", 36);
        QVERIFY(!flagSeen);
        QVERIFY(document.isGeometryModified());

        int generations = 0;
        connect(&document, &Document::generateMotorGeometryStarted, this, [&generations] { ++generations; });
        document.undo(); // the motor page: the geometry is made again at once
        QVERIFY(flagSeen);
        QVERIFY(!document.isUndoInProgress());
        QVERIFY(!document.isGeometryModified());
        QCOMPARE(generations, 1);

        document.setMode(Document::Mode::GeometryStator);
        generations = 0;
        document.redo(); // the stator page regenerates on its own timer
        QVERIFY(document.isGeometryModified());
        QCOMPARE(generations, 0);
    }

    void limitKeepsTheNewest256()
    {
        Document document;
        for (int i = 1; i <= 300; ++i)
            QVERIFY(document.pushSetProperty("laminationLength", double(i)));
        QCOMPARE(document.undoStack()->count(), 256);
        while (document.undoStack()->canUndo())
            document.undo();
        QCOMPARE(document.laminationLength(), 44.0);
    }

    void historyRoundTripsWithNestedChildren()
    {
        Document original;
        original.pushSetProperty("statorNumberSlots", 24);
        auto *group = new UndoCommand("Group");
        new CommandSetPropertyObject(&original, "laminationLength", 120.0, group);
        auto *inner = new UndoCommand("Inner", group);
        new CommandSetPropertyObject(&original, "rotorNumberPolePairs", 4, inner);
        new CommandSetPropertyObject(original.winding(), "numberLayers", 2, inner);
        original.pushUndoCommand(group);
        original.pushSetMaterialsProperty("rotorMagnetMaterial", QString("N42SH"));
        original.pushSetProperty("boundaryConditionMode", QVariant::fromValue(Document::Manual));
        original.undo();
        original.undo(); // saved at index 2 of 4

        const QByteArray saved = savedHistory(original.undoStack());
        const QJsonObject root = historyJson(saved);
        QCOMPARE(root.value("index").toInt(), 2);
        const QJsonArray cmds = root.value("cmds").toArray();
        QCOMPARE(cmds.size(), 4);
        const QJsonObject groupJson = cmds.at(1).toObject();
        QCOMPARE(groupJson.value("type").toString(), QString("UndoCommand"));
        const QJsonObject innerJson = groupJson.value("childs").toArray().at(1).toObject();
        QCOMPARE(innerJson.value("text").toString(), QString("Inner"));
        QCOMPARE(innerJson.value("childs").toArray().size(), 2); // grandchildren are kept
        QCOMPARE(cmds.at(0).toObject().value("object").toString(), QString("motor"));
        QCOMPARE(cmds.at(0).toObject().value("nameProp").toString(), QString("statorNumberSlots"));

        // The reopened document: the project reader has set the saved fields.
        Document reopened;
        reopened.setStatorNumberSlots(24);
        reopened.setLaminationLength(120);
        reopened.setRotorNumberPolePairs(4);
        reopened.winding()->setNumberLayers(2);
        LogCapture log;
        QVERIFY(loadHistory(reopened, saved));
        QVERIFY2(log.messages(QtCriticalMsg).isEmpty(), qPrintable(log.all().join('\n')));
        QCOMPARE(reopened.undoStack()->index(), 2);
        QCOMPARE(shapes(reopened.undoStack()), shapes(original.undoStack()));
        QCOMPARE(reopened.materials()->rotorMagnetMaterial(), QString());
        QCOMPARE(savedHistory(reopened.undoStack()), saved);

        // The rebuilt history works: two redos and back to the start.
        reopened.redo();
        reopened.redo();
        QCOMPARE(reopened.materials()->rotorMagnetMaterial(), QString("N42SH"));
        QCOMPARE(reopened.boundaryConditionMode(), Document::Manual);
        QVERIFY(!reopened.undoStack()->canRedo());
        while (reopened.undoStack()->canUndo())
            reopened.undo();
        QCOMPARE(reopened.statorNumberSlots(), 18);
        QCOMPARE(reopened.laminationLength(), 100.0);
        QCOMPARE(reopened.rotorNumberPolePairs(), 6);
        QCOMPARE(reopened.winding()->numberLayers(), 1);
        QCOMPARE(reopened.materials()->rotorMagnetMaterial(), QString());
    }

    // A step that records what the steps after it change (the size bound an
    // automatic switch sets) keeps that part in the file: reopened, the
    // history steps through the same values as while it was made.
    void historyReplaysAsItWasMade()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("history.kst");
        auto switchAutomatic = [](Document &document, bool on) {
            auto *command = new UndoCommand(QString("Set motor.autoSizeBoundMesh to '%1'").arg(on));
            new CommandSetPropertyObject(&document, "sizeBoundMesh", document.sizeBoundMesh(), command);
            new CommandSetPropertyObject(&document, "autoSizeBoundMesh", on, command);
            QVERIFY(document.pushUndoCommand(command));
        };
        auto walk = [](Document &document) {
            QStringList values;
            auto state = [&] {
                values << QString("%1 %2").arg(document.sizeBoundMesh()).arg(document.autoSizeBoundMesh());
            };
            while (document.undoStack()->canUndo()) {
                document.undo();
                state();
            }
            while (document.undoStack()->canRedo()) {
                document.redo();
                state();
            }
            return values;
        };

        Document original;
        original.setAutoSizeBoundMesh(false);
        original.setSizeBoundMesh(9);
        original.undoStack()->clear();
        original.pushSetProperty("sizeBoundMesh", 5.0);
        switchAutomatic(original, true);
        switchAutomatic(original, false);
        original.pushSetProperty("sizeBoundMesh", 7.0);
        const QStringList made = walk(original);
        QCOMPARE(made.at(6), QString("5 0")); // automatic off gives the size typed before it back
        original.setModified(true);
        QVERIFY(original.save(path, nullptr));

        const QJsonArray cmds = historyJson(savedHistory(original.undoStack())).value("cmds").toArray();
        const QJsonObject recorded = cmds.at(2).toObject().value("childs").toArray().at(0).toObject();
        QCOMPARE(recorded.value("role").toString(), QString("recorded"));

        Document reopened;
        QVERIFY(reopened.load(path));
        QCOMPARE(shapes(reopened.undoStack()), shapes(original.undoStack()));
        QCOMPARE(walk(reopened), made);
    }

    void loadingKeepsTheSavedFieldValues()
    {
        // The slot count was changed outside the stack after the last command
        // (a reload, an import): the file holds 30, the history says 24.
        Document original;
        original.pushSetProperty("statorNumberSlots", 24);
        original.setStatorNumberSlots(30);
        const QByteArray saved = savedHistory(original.undoStack());

        Document reopened;
        reopened.setStatorNumberSlots(30);
        reopened.setModified(false);
        LogCapture log;
        QVERIFY(loadHistory(reopened, saved));
        QCOMPARE(reopened.statorNumberSlots(), 30);
        QVERIFY(!reopened.isModified());
        QVERIFY(log.messages(QtInfoMsg).isEmpty()); // nothing was replayed
        QCOMPARE(reopened.undoStack()->count(), 1);
        QCOMPARE(reopened.undoStack()->command(0)->text(), QString("Set motor.statorNumberSlots to '24'"));
    }

    void badCommandsAreDroppedAndTheRestLoads_data()
    {
        QTest::addColumn<QJsonObject>("bad");
        QTest::addColumn<QString>("logged");
        QJsonObject undecodable = propertyJson("motor", "laminationLength", 5.0, 1.0);
        undecodable.insert("newValue", "@@not base64@@");
        QTest::newRow("undecodable") << undecodable << "cannot be decoded";
        QJsonObject truncated = propertyJson("motor", "laminationLength", 5.0, 1.0);
        truncated.insert("prevValue", QString::fromLatin1(QByteArray::fromHex("00000006").toBase64()));
        QTest::newRow("cut short") << truncated << "cannot be decoded";
        QByteArray unknownType;
        {
            QDataStream out(&unknownType, QIODevice::WriteOnly);
            out.setVersion(18);
            out << quint32(1024) << qint8(0) << QByteArray("Unobtainium") << qint32(3);
        }
        QJsonObject unknown = propertyJson("motor", "laminationLength", 5.0, 1.0);
        unknown.insert("newValue", QString::fromLatin1(unknownType.toBase64()));
        QTest::newRow("unknown value type") << unknown << "cannot be decoded";
        MaterialPointList points;
        points.append(MaterialPoint{true, QPointF(1, 2), MaterialPtr(new IronMaterial)});
        QByteArray pointBytes = QByteArray::fromBase64(encodeUndoValue(QVariant::fromValue(points)).toLatin1());
        pointBytes.replace("IronMaterial", "IronMaterizl");
        QJsonObject unknownClass = propertyJson("motor", "rotorMaterialPoints", QVariant::fromValue(points),
                                                QVariant::fromValue(MaterialPointList()));
        unknownClass.insert("newValue", QString::fromLatin1(pointBytes.toBase64()));
        QTest::newRow("material of an unknown class") << unknownClass << "cannot be decoded";
        QTest::newRow("unknown object") << propertyJson("gearbox", "ratio", 5.0, 1.0)
                                        << "UndoStack: unknown object with name";
        QTest::newRow("no such property") << propertyJson("motor", "laminationLenght", 5.0, 1.0) << "has no property";
        QJsonObject unknownKind;
        unknownKind.insert("type", "CommandMoveNode");
        QTest::newRow("unknown command type") << unknownKind << "UndoStack: unknown type undo command";
        QJsonObject missingKey = propertyJson("motor", "laminationLength", 5.0, 1.0);
        missingKey.remove("prevValue");
        QTest::newRow("missing key") << missingKey << QString();
    }
    void badCommandsAreDroppedAndTheRestLoads()
    {
        QFETCH(QJsonObject, bad);
        QFETCH(QString, logged);
        Document document;
        document.rotorScriptObject()->setProperty("magnetWidth", 10.0);
        QJsonArray cmds;
        cmds.append(propertyJson("motor", "airgapNumberLayers", 5, 3));
        cmds.append(bad);
        cmds.append(propertyJson("rotor", "magnetWidth", 12.0, 10.0));
        QJsonObject root;
        root.insert("cmds", cmds);
        root.insert("index", 3);

        LogCapture log;
        QVERIFY(loadHistory(document, historyOf(root)));
        if (!logged.isEmpty())
            QVERIFY2(log.contains(QtCriticalMsg, logged), qPrintable(log.all().join('\n')));
        QCOMPARE(document.undoStack()->count(), 2);
        QCOMPARE(document.undoStack()->index(), 2);
        QCOMPARE(document.laminationLength(), 100.0);
        QVERIFY(!document.rotorScriptObject()->dynamicPropertyNames().contains("magnetWidht"));

        document.undo();
        QCOMPARE(document.rotorScriptObject()->property("magnetWidth").toDouble(), 10.0);
        document.undo();
        QCOMPARE(document.airgapNumberLayers(), 3);
    }

    void hostileValuesAreRefused_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QByteArray>("value");
        auto form = [](quint32 type, const QByteArray &name, const QByteArray &payload) {
            QByteArray bytes;
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setVersion(18);
            out << type << qint8(0);
            if (type == 1024)
                out << name.constData();
            out.writeRawData(payload.constData(), payload.size());
            return bytes;
        };
        const QByteArray hugeCount = QByteArray::fromHex("40000000");
        QTest::newRow("list of 2^30 values") << "laminationLength" << form(QMetaType::QVariantList, {}, hugeCount);
        QTest::newRow("string list of 2^30") << "statorScript" << form(QMetaType::QStringList, {}, hugeCount);
        QTest::newRow("polygon of 2^30 points") << "laminationLength" << form(QMetaType::QPolygon, {}, hugeCount);
        QTest::newRow("NaN with a payload")
            << "laminationLength" << form(QMetaType::Double, {}, QByteArray::fromHex("ffff414141414140"));
        QTest::newRow("infinity") << "laminationLength" << form(QMetaType::Double, {}, QByteArray::fromHex("7ff0000000000000"));
        QTest::newRow("condition outside its enumeration")
            << "boundaryCondition" << form(1024, "Document::BoundaryCondition", QByteArray::fromHex("0000004d"));
        QTest::newRow("shape list of 2^30 shapes")
            << "statorSlotGeometry" << form(1024, "JsShapePtrList", QByteArray::fromHex("40000000"));
        QByteArray polygonInShapes = QByteArray::fromHex("00000001") + form(QMetaType::QPolygon, {}, hugeCount);
        QTest::newRow("polygon inside a shape list")
            << "statorSlotGeometry" << form(1024, "JsShapePtrList", polygonInShapes);
        QTest::newRow("map of 2^30 parameters") << "statorScriptProperties" << form(QMetaType::QVariantMap, {}, hugeCount);
        QTest::newRow("image") << "laminationLength" << form(QMetaType::QImage, {}, QByteArray::fromHex("00000001"));
        QTest::newRow("hash of 2^30 values") << "laminationLength" << form(QMetaType::QVariantHash, {}, hugeCount);
    }

    // Values a history holds are read only as the studio writes them: a
    // count that the bytes cannot hold, a type the studio never stores, a
    // number that is not finite or an enumeration's stranger drop the command.
    void hostileValuesAreRefused()
    {
        QFETCH(QString, property);
        QFETCH(QByteArray, value);
        Document document;
        QJsonObject bad = propertyJson("motor", property, 5.0, 1.0);
        bad.insert("newValue", QString::fromLatin1(value.toBase64()));
        QJsonArray cmds{propertyJson("motor", "airgapNumberLayers", 5, 3), bad};
        QJsonObject root;
        root.insert("cmds", cmds);
        root.insert("index", 2);
        LogCapture log;
        QVERIFY(loadHistory(document, historyOf(root)));
        QVERIFY2(log.contains(QtCriticalMsg, "cannot be decoded"), qPrintable(log.all().join('\n')));
        QCOMPARE(document.undoStack()->count(), 1);
    }

    // A script's parameters come and go with the script: the commands of one
    // the current script lacks stay in the history, change nothing while it is
    // missing, and are written back as they were read.
    void commandsOfParametersTheScriptLacksAreKept()
    {
        Document document;
        document.rotorScriptObject()->setProperty("magnetWidth", 10.0);
        QJsonObject missing = propertyJson("rotor", "bridgeWidth", 2.0, 1.5);
        // A value text as another build may write it: the same value, other bytes.
        QByteArray oddForm;
        {
            QDataStream out(&oddForm, QIODevice::WriteOnly);
            out.setVersion(18);
            out << quint32(QMetaType::Double) << qint8(1) << 1.5;
        }
        missing.insert("prevValue", QString::fromLatin1(oddForm.toBase64()));
        QJsonObject batch;
        batch.insert("type", "UndoCommand");
        batch.insert("text", "Edit rotor");
        batch.insert("childs", QJsonArray{propertyJson("rotor", "magnetWidth", 12.0, 10.0), missing});
        QJsonObject root;
        root.insert("cmds", QJsonArray{batch, missing});
        root.insert("index", 2);
        const QByteArray saved = historyOf(root);

        LogCapture log;
        QVERIFY(loadHistory(document, saved));
        QCOMPARE(document.undoStack()->count(), 2);
        QCOMPARE(document.undoStack()->command(0)->childCount(), 2);
        document.undo();
        document.undo();
        QCOMPARE(document.rotorScriptObject()->property("magnetWidth").toDouble(), 10.0);
        QVERIFY(!document.rotorScriptObject()->dynamicPropertyNames().contains("bridgeWidth"));
        document.redo();
        document.redo();
        QCOMPARE(document.rotorScriptObject()->property("magnetWidth").toDouble(), 12.0);
        QVERIFY(!document.rotorScriptObject()->dynamicPropertyNames().contains("bridgeWidth"));
        QCOMPARE(savedHistory(document.undoStack()), saved);
    }

    // Nesting comes from the file: it is rebuilt and written without a
    // recursion as deep as the file's.
    void deeplyNestedHistoryRoundTrips()
    {
        QJsonObject command = propertyJson("motor", "laminationLength", 150.0, 100.0);
        for (int depth = 0; depth < 500; ++depth) {
            QJsonObject parent;
            parent.insert("type", "UndoCommand");
            parent.insert("text", QStringLiteral("level %1").arg(depth));
            parent.insert("childs", QJsonArray{command});
            command = parent;
        }
        QJsonObject root;
        root.insert("cmds", QJsonArray{command});
        root.insert("index", 1);
        const QByteArray saved = historyOf(root);
        Document document;
        QVERIFY(loadHistory(document, saved));
        QCOMPARE(document.undoStack()->count(), 1);
        QCOMPARE(savedHistory(document.undoStack()), saved);
    }

    void droppedCommandsShiftTheIndex()
    {
        Document document;
        QJsonArray cmds;
        cmds.append(propertyJson("gearbox", "ratio", 5.0, 1.0)); // dropped, was done
        cmds.append(propertyJson("motor", "airgapNumberLayers", 5, 3));
        cmds.append(propertyJson("motor", "laminationLength", 150.0, 100.0));
        QJsonObject root;
        root.insert("cmds", cmds);
        root.insert("index", 2);
        LogCapture log;
        QVERIFY(loadHistory(document, historyOf(root)));
        QCOMPARE(document.undoStack()->count(), 2);
        QCOMPARE(document.undoStack()->index(), 1);
        document.redo();
        QCOMPARE(document.laminationLength(), 150.0);
    }

    void foreignCommandsAreNotSaved()
    {
        // A command outside the system's family is skipped, and the saved index
        // counts only what was saved.
        Document document;
        document.undoStack()->push(new QUndoCommand("foreign"));
        document.pushSetProperty("laminationLength", 90.0);
        document.pushSetProperty("laminationLength", 80.0);
        document.undo();
        const QJsonObject root = historyJson(savedHistory(document.undoStack()));
        QCOMPARE(root.value("cmds").toArray().size(), 2);
        QCOMPARE(root.value("index").toInt(), 1);
    }

    void unparsableHistoryIsDropped()
    {
        Document document;
        document.pushSetProperty("laminationLength", 90.0);
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << QByteArray("{\"cmds\": [ {\"type\": ");
        LogCapture log;
        QVERIFY(!loadHistory(document, bytes));
        QVERIFY(!log.messages(QtCriticalMsg).isEmpty());
        QCOMPARE(document.laminationLength(), 90.0);

        // A root without the two keys restores nothing and changes nothing.
        QVERIFY(loadHistory(document, historyOf(QJsonObject{{"cmds", QJsonArray()}})));
        QCOMPARE(document.undoStack()->count(), 1);
    }

    void unreadableHistoryIsWrittenBackAsStored_data()
    {
        QTest::addColumn<QByteArray>("history");
        const QJsonObject step = propertyJson("motor", "laminationLength", 90.0, 100.0);
        auto text = [](const QJsonObject &root) { return QJsonDocument(root).toJson(QJsonDocument::Compact); };
        QTest::newRow("not JSON") << QByteArray("{\"cmds\": [ {\"type\": ");
        // Deeper than the JSON reader goes: two levels (an object and its
        // "childs") a step.
        QByteArray deep = "{\"cmds\":[";
        for (int depth = 0; depth < 600; ++depth)
            deep += "{\"childs\":[";
        deep += text(step);
        for (int depth = 0; depth < 600; ++depth)
            deep += "],\"text\":\"level\",\"type\":\"UndoCommand\"}";
        deep += "],\"index\":1}";
        QTest::newRow("nested 600 levels") << deep;
        QTest::newRow("no index") << text(QJsonObject{{"cmds", QJsonArray{step}}});
        QJsonObject undecodable = step;
        undecodable.insert("newValue", "@@not base64@@");
        QTest::newRow("undecodable value") << text(QJsonObject{{"cmds", QJsonArray{step, undecodable}}, {"index", 2}});
        QJsonObject unknownKey = step;
        unknownKey.insert("unit", "mm");
        QTest::newRow("unknown step key") << text(QJsonObject{{"cmds", QJsonArray{unknownKey}}, {"index", 1}});
        QJsonObject unknownRole = step;
        unknownRole.insert("role", "pinned");
        QTest::newRow("unknown role") << text(QJsonObject{{"cmds", QJsonArray{unknownRole}}, {"index", 1}});
    }

    // A history the studio cannot rebuild whole opens with what it can
    // rebuild, is said once, and stays in the file as it was stored until the
    // history changes.
    void unreadableHistoryIsWrittenBackAsStored()
    {
        QFETCH(QByteArray, history);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString original = folder.filePath("original.kst");
        QByteArray own;
        {
            Document document;
            document.pushSetProperty("laminationLength", 90.0);
            own = undoStackText(document.undoStack());
            QVERIFY(document.save(original, nullptr));
        }
        // The history is the file's last record: its length, then its text.
        QFile file(original);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        QVERIFY(bytes.endsWith(own));
        bytes.chop(own.size() + 4);
        QDataStream out(&bytes, QIODevice::Append);
        out.setVersion(17);
        out << history;
        file.resize(0);
        file.seek(0);
        file.write(bytes);
        file.close();

        Document reopened;
        LogCapture log;
        QVERIFY(reopened.load(original));
        QCOMPARE(log.messages(QtWarningMsg).filter("undo history cannot be read whole").size(), 1);
        QCOMPARE(reopened.laminationLength(), 90.0);
        const QString copy = folder.filePath("copy.kst");
        reopened.setModified(true);
        QVERIFY(reopened.save(copy, nullptr));
        QFile saved(copy);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.readAll().endsWith(history));

        // A change of the history is saved as the history then is.
        reopened.pushSetProperty("laminationLength", 80.0);
        QVERIFY(reopened.save(copy, nullptr));
        Document changed;
        QVERIFY(changed.load(copy));
        QVERIFY(changed.undoStack()->count() >= 1);
        QCOMPARE(changed.laminationLength(), 80.0);
    }

    void valuesUseThePinnedStreamVersion()
    {
        // Qt 5.12's stream form of QVariant(int 24): type 2, not null, 24.
        QCOMPARE(encodeUndoValue(24), QString("AAAAAgAAAAAY"));
        QVariant value;
        QVERIFY(decodeUndoValue("AAAAAgAAAAAY", &value));
        QCOMPARE(value, QVariant(24));
        // A user type carries its name and decodes back to the same type.
        const QString text = encodeUndoValue(QVariant::fromValue(Document::MachineType::OuterRotor));
        const QByteArray bytes = QByteArray::fromBase64(text.toLatin1());
        QVERIFY(bytes.startsWith(QByteArray::fromHex("0000040000")));
        QVERIFY(bytes.contains("Document::MachineType"));
        QVERIFY(decodeUndoValue(text, &value));
        QCOMPARE(value.value<Document::MachineType>(), Document::MachineType::OuterRotor);
    }

    void undoValueTexts()
    {
        QCOMPARE(undoValueText(QVariantMap()), QString("[empty]"));
        QCOMPARE(undoValueText(QVariantMap{{"b", 2}, {"a", 1}}), QString("[{a,1}, {b,2}]"));
    }
};

QTEST_MAIN(TestUndoStack)
#include "tst_undostack.moc"
