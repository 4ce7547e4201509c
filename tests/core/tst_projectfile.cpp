#include "../common/logcapture.h"

#include "base/buildpaths.h"
#include "core/document.h"
#include "scripting/scriptobject.h"
#include "core/undostack.h"
#include "views/motorgeometryscene.h"
#include "materials/emptymaterial.h"
#include "materials/materials.h"
#include "winding/winding.h"

#include <QtTest>

#include <functional>
#include <sys/stat.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// One half slot of an 18-slot stator: its sector runs from 80 to 90 degrees.
JsShapePtrList halfSlotShapes()
{
    const auto onRay = [](double radius, double degrees) {
        return QPointF(radius * std::cos(qDegreesToRadians(degrees)), radius * std::sin(qDegreesToRadians(degrees)));
    };
    return JsShapePtrList{
        QSharedPointer<JsLine>::create(QPointF(0, 76), QPointF(0, 95)),
        QSharedPointer<JsArc>::create(QPointF(0, 0), 95.0, 80.0, 90.0, true),
        QSharedPointer<JsLine>::create(onRay(95, 80), onRay(76, 80)),
        QSharedPointer<JsArc>::create(QPointF(0, 0), 76.0, 80.0, 90.0, true),
    };
}

MaterialPointList points(double y)
{
    MaterialPoint point;
    point.position = QPointF(2, y);
    point.material = QSharedPointer<EmptyMaterial>::create();
    return MaterialPointList{point};
}

// A document with values away from the defaults and imported outlines, so that
// every field of the file is exercised.
void fillDocument(Document &document)
{
    document.setMachineType(Document::MachineType::InnerRotor);
    document.setStatorOuterDiameter(190);
    document.setStatorInnerDiameter(152);
    document.setStatorNumberSlots(18);
    document.setStatorScript(QStringLiteral("#dxf"));
    document.setStatorSlotGeometry(halfSlotShapes());
    document.setStatorMaterialPoints(points(85));
    document.setRotorOuterDiameter(150);
    document.setRotorInnerDiameter(40);
    document.setRotorNumberPolePairs(3);
    document.setRotorScript(QStringLiteral("rotor.dxf"));
    document.setRotorPoleGeometry(JsShapePtrList{QSharedPointer<JsLine>::create(QPointF(0, 20), QPointF(0, 75))});
    document.setRotorMaterialPoints(points(50));
    document.setAirgapNumberLayers(5);
    document.setAirgapMeshQuality(1.8);
    document.setRefineMeshInAirgap(false);
    document.setAirgapMeshSlices(3);
    document.setLaminationLength(120);
    document.setAxialStatorSkew(2.5);
    document.setAxialRotorSkew(-1.5);
    document.setAutoSizeBoundMesh(false);
    document.setSizeBoundMesh(4.5);
    document.winding()->setNumberLayers(2);
    document.winding()->setNumberTurns(14);
    document.winding()->setParallelPaths(3);
    document.materials()->setStatorIronMaterial(QStringLiteral("m270-35a"));
    document.materials()->setStatorWindingMaterial(QStringLiteral("copper"));
    document.materials()->setRotorMagnetMaterial(QStringLiteral("n42"));
    document.pushSetProperty(QStringLiteral("laminationLength"), 125.0);
    document.pushSetProperty(QStringLiteral("axialStatorSkew"), 3.0);
    document.undo();
    document.setMode(Document::Mode::Winding);
}

struct Snapshot
{
    QVariantMap fields;
    QByteArray windingRecord;
    QByteArray materialsRecord;
    int historyCount = 0;
    int historyIndex = 0;
    QByteArray dataMA;
};

Snapshot snapshot(Document &document)
{
    Snapshot s;
    const QMetaObject *meta = document.metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        const QVariant value = p.read(&document);
        if (value.userType() == qMetaTypeId<JsShapePtrList>()) {
            QStringList texts;
            for (const auto &shape : value.value<JsShapePtrList>())
                texts << shape->toString();
            s.fields.insert(QString::fromLatin1(p.name()), texts);
        } else if (value.userType() == qMetaTypeId<MaterialPointList>()) {
            s.fields.insert(QString::fromLatin1(p.name()), materialPointListToString(value.value<MaterialPointList>()));
        } else {
            s.fields.insert(QString::fromLatin1(p.name()), value);
        }
    }
    s.fields.insert(QStringLiteral("mode"), int(document.mode()));
    s.historyCount = document.undoStack()->count();
    s.historyIndex = document.undoStack()->index();
    s.dataMA = document.dataMA();
    QDataStream winding(&s.windingRecord, QIODevice::WriteOnly);
    document.winding()->save(winding);
    QDataStream materials(&s.materialsRecord, QIODevice::WriteOnly);
    document.materials()->save(materials);
    return s;
}

// The document fields of a hand-made project file.
struct StoredFields
{
    qint32 version = 2;
    qint32 machineType = 1;
    qint32 slotCount = 18;
    qint32 layers = 3;
    double quality = 1.5;
    bool refine = false;
    qint32 slices = 1;
    qint32 boundaryConditionMode = 0;
    qint32 boundaryCondition = 2;
    bool autoSizeBound = true;
    double sizeBound = 10;
    qint32 mode = 0;
    QByteArray history;
};

// Writes a project stream by hand, for values the studio itself never writes.
QByteArray handMadeProject(const StoredFields &f)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(17);
    Document source;
    stream << quint32(0x6674736b) << f.version << f.machineType << 300.0 << 150.0 << f.slotCount << QString()
           << QVariantMap() << JsShapePtrList() << MaterialPointList() << 145.0 << 30.0 << qint32(6) << QString()
           << QVariantMap() << JsShapePtrList() << MaterialPointList() << f.layers << f.quality;
    if (f.version > 1)
        stream << f.refine;
    stream << f.slices << f.boundaryConditionMode << f.boundaryCondition << 100.0 << 0.0 << 0.0 << f.autoSizeBound
           << f.sizeBound << f.mode << QByteArray("sim");
    source.winding()->save(stream);
    source.materials()->save(stream);
    stream << f.history;
    return bytes;
}

QByteArray handMadeProject(qint32 version, qint32 slices, qint32 mode, qint32 slotCount)
{
    StoredFields fields;
    fields.version = version;
    fields.slices = slices;
    fields.mode = mode;
    fields.slotCount = slotCount;
    return handMadeProject(fields);
}

} // namespace

class TestProjectFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void roundTrip();
    void exampleRoundTrip();
    void protectedRoundTrip();
    void versionOneKeepsRefineDefault();
    void settingsSaveToTheirOwnBytes_data();
    void settingsSaveToTheirOwnBytes();
    void correctedValues_data();
    void correctedValues();
    void outOfRangeFieldsAreCorrectedAndLogged_data();
    void outOfRangeFieldsAreCorrectedAndLogged();
    void brokenFiles_data();
    void brokenFiles();
    void saveSkipsOnlyTheUnchangedOwnFile();
    void fullDocumentAsProtectedStaysModified();
    void exchangeFile();
    void exchangeFileOnlyFromRegularFiles_data();
    void exchangeFileOnlyFromRegularFiles();
    void importedSideSavesNoScriptParameters();
    void recomputedValuesDoNotMarkModified();

private:
    QTemporaryDir m_dir;
};

void TestProjectFile::roundTrip()
{
    const QString first = m_dir.filePath(QStringLiteral("first.kst"));
    const QString second = m_dir.filePath(QStringLiteral("second.kst"));
    Document original;
    fillDocument(original);
    QVERIFY(original.save(first, nullptr));
    QVERIFY(!original.isModified());

    Document loaded;
    QSignalSpy loadedSpy(&loaded, &Document::documentLoaded);
    QVERIFY(loaded.load(first));
    QCOMPARE(loadedSpy.count(), 1);
    QVERIFY(!loaded.isModified());
    QVERIFY(loaded.needsRegeneration());
    const Snapshot a = snapshot(original);
    const Snapshot b = snapshot(loaded);
    for (auto it = a.fields.constBegin(); it != a.fields.constEnd(); ++it)
        QVERIFY2(b.fields.value(it.key()) == it.value(), qPrintable(it.key()));
    QCOMPARE(b.historyCount, a.historyCount);
    QCOMPARE(b.historyIndex, a.historyIndex);
    QCOMPARE(b.windingRecord, a.windingRecord);
    QCOMPARE(b.materialsRecord, a.materialsRecord);
    QCOMPARE(loaded.winding()->numberTurns(), 14);
    QCOMPARE(loaded.materials()->rotorMagnetMaterial(), QStringLiteral("n42"));

    loaded.setMode(Document::Mode::Mesh);
    loaded.setMode(Document::Mode::Winding);
    QVERIFY(loaded.save(second, nullptr));
    QCOMPARE(readAll(second), readAll(first));
}

void TestProjectFile::exampleRoundTrip()
{
    const QString example = buildAssetsDirectory() + QStringLiteral("/examples/example.kst");
    Document first;
    QVERIFY(first.load(example));
    QCOMPARE(first.statorScript(), QStringLiteral("parallel_slot.js"));
    QVERIFY(!first.statorScriptProperties().isEmpty());
    QVERIFY(!first.rotorScriptProperties().isEmpty());
    QVERIFY(first.getGeometry(QStringLiteral("stator")).size() > 0);

    const QString a = m_dir.filePath(QStringLiteral("example-a.kst"));
    const QString b = m_dir.filePath(QStringLiteral("example-b.kst"));
    first.setModified(true);
    QVERIFY(first.save(a, nullptr));
    Document second;
    QVERIFY(second.load(a));
    const Snapshot x = snapshot(first);
    const Snapshot y = snapshot(second);
    QCOMPARE(y.fields, x.fields);
    QCOMPARE(y.windingRecord, x.windingRecord);
    QCOMPARE(y.materialsRecord, x.materialsRecord);
    QCOMPARE(second.statorScriptObject()->properties(), first.statorScriptObject()->properties());
    QVERIFY(second.save(b, nullptr));
    QCOMPARE(readAll(b), readAll(a));
}

void TestProjectFile::protectedRoundTrip()
{
    const QString data = m_dir.filePath(QStringLiteral("sim.mat"));
    writeAll(data, QByteArray("MATLAB 5.0 simulation results"));
    const QString path = m_dir.filePath(QStringLiteral("locked.ksts"));
    Document document;
    QVERIFY(document.exchangeFileToDataMA(data));
    QImage picture(8, 6, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    QVERIFY(document.save(path, &picture));

    Document loaded;
    QVERIFY(loaded.load(path));
    QVERIFY(loaded.isProtected());
    QCOMPARE(loaded.dataMA(), QByteArray("MATLAB 5.0 simulation results"));
    QCOMPARE(loaded.previewImage().pixelColor(3, 3), QColor(Qt::blue));

    // A protected document keeps its form and its picture even under the
    // project suffix.
    const QString copy = m_dir.filePath(QStringLiteral("copy.kst"));
    loaded.setModified(true);
    QVERIFY(loaded.save(copy, nullptr));
    Document again;
    QVERIFY(again.load(copy));
    QVERIFY(again.isProtected());
    QCOMPARE(again.previewImage().size(), QSize(8, 6));
}

void TestProjectFile::versionOneKeepsRefineDefault()
{
    const QString path = m_dir.filePath(QStringLiteral("v1.kst"));
    writeAll(path, handMadeProject(1, 1, 0, 18));
    Document document;
    QVERIFY(document.load(path));
    QVERIFY(document.refineMeshInAirgap());
    QCOMPARE(document.dataMA(), QByteArray("sim"));
}

void TestProjectFile::settingsSaveToTheirOwnBytes_data()
{
    QTest::addColumn<int>("layers");
    QTest::addColumn<double>("quality");
    QTest::addColumn<bool>("refine");
    QTest::addColumn<int>("slices");
    QTest::addColumn<int>("boundaryConditionMode");
    QTest::addColumn<bool>("autoSizeBound");
    QTest::addColumn<double>("sizeBound");
    // The hand-made machine (18 slots, 6 pole pairs, 300 mm stator, no coil
    // layout) allows no boundary condition but none, and sizes its mesh
    // automatically to a tenth of its largest diameter.
    QTest::newRow("set by hand") << 7 << 1.25 << true << 4 << int(Document::Manual) << false << 4.5;
    QTest::newRow("chosen by the document") << 5 << 2.0 << false << 20 << int(Document::Automatic) << true << 30.0;
    QTest::newRow("no size bound") << 9 << 1.0 << true << 2 << int(Document::Manual) << false << 0.0;
}

// A file written by hand, each mesh and air-gap setting away from the
// document's default, opens with those settings and saves to its own bytes:
// the document writes every setting where the file keeps it.
void TestProjectFile::settingsSaveToTheirOwnBytes()
{
    QFETCH(int, layers);
    QFETCH(double, quality);
    QFETCH(bool, refine);
    QFETCH(int, slices);
    QFETCH(int, boundaryConditionMode);
    QFETCH(bool, autoSizeBound);
    QFETCH(double, sizeBound);
    StoredFields fields;
    fields.layers = layers;
    fields.quality = quality;
    fields.refine = refine;
    fields.slices = slices;
    fields.boundaryConditionMode = boundaryConditionMode;
    fields.boundaryCondition = Document::None;
    fields.autoSizeBound = autoSizeBound;
    fields.sizeBound = sizeBound;
    fields.mode = int(Document::Mode::Mesh);
    // An empty history as the document writes it.
    fields.history = QByteArray(R"({"cmds":[],"index":0})");
    const QByteArray stored = handMadeProject(fields);
    const QString path = m_dir.filePath(QStringLiteral("settings.kst"));
    writeAll(path, stored);

    Document document;
    QVERIFY(document.load(path));
    const AirGapSettings airGap = document.airGapSettings();
    QCOMPARE(airGap.numberLayers, layers);
    QCOMPARE(airGap.meshQuality, quality);
    QCOMPARE(airGap.refine, refine);
    QCOMPARE(airGap.meshSlices, slices);
    const MeshSettings mesh = document.meshSettings();
    QCOMPARE(mesh.boundaryConditionMode, boundaryConditionMode);
    QCOMPARE(mesh.boundaryCondition, int(Document::None));
    QCOMPARE(mesh.autoSizeBound, autoSizeBound);
    QCOMPARE(mesh.sizeBound, sizeBound);
    // What the mesh builder reads through its owner interface.
    const MeshOwner &owner = document;
    QVERIFY(owner.airGapSettings() == airGap);
    QVERIFY(owner.meshSettings() == mesh);

    const QString copy = m_dir.filePath(QStringLiteral("settings-copy.kst"));
    document.setModified(true);
    QVERIFY(document.save(copy, nullptr));
    QCOMPARE(readAll(copy), stored);
}

void TestProjectFile::correctedValues_data()
{
    QTest::addColumn<qint32>("slices");
    QTest::addColumn<qint32>("mode");
    QTest::addColumn<qint32>("slotCount");
    QTest::addColumn<int>("expectedSlices");
    QTest::addColumn<int>("expectedMode");
    QTest::newRow("stator page opens on motor") << 1 << 1 << 18 << 1 << 0;
    QTest::newRow("mesh page kept") << 2 << 4 << 18 << 2 << 4;
    QTest::newRow("zero slices") << 0 << 3 << 18 << 1 << 3;
    QTest::newRow("unknown page") << 1 << 17 << 18 << 1 << 0;
    QTest::newRow("negative page") << -5 << -1 << 18 << 1 << 0;
    QTest::newRow("no slots") << 1 << 0 << 0 << 1 << 0;
}

void TestProjectFile::correctedValues()
{
    QFETCH(qint32, slices);
    QFETCH(qint32, mode);
    QFETCH(qint32, slotCount);
    QFETCH(int, expectedSlices);
    QFETCH(int, expectedMode);
    const QString path = m_dir.filePath(QStringLiteral("odd.kst"));
    writeAll(path, handMadeProject(2, slices, mode, slotCount));
    Document document;
    QVERIFY(document.load(path));
    QCOMPARE(document.airgapMeshSlices(), expectedSlices);
    QCOMPARE(int(document.mode()), expectedMode);
    if (slotCount < 1) {
        document.updateGeometryErrors();
        QVERIFY(document.geometryErrors() & GeometryError::StatorSlotCount);
        QCOMPARE(document.periodicity(), 1);
    }
}

void TestProjectFile::outOfRangeFieldsAreCorrectedAndLogged_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("stored");
    QTest::addColumn<double>("expected");
    QTest::addColumn<QString>("warning"); // empty: nothing is logged
    QTest::newRow("machine type") << "machineType" << 7.0 << 1.0
                                  << "Project file: unknown machine type 7, read as inner rotor";
    QTest::newRow("outer rotor kept") << "machineType" << 2.0 << 2.0 << "";
    QTest::newRow("too few layers") << "airgapNumberLayers" << 1.0 << 3.0
                                    << "Project file: 1 air-gap mesh layers, read as 3";
    QTest::newRow("too many layers") << "airgapNumberLayers" << 12.0 << 9.0
                                     << "Project file: 12 air-gap mesh layers, read as 9";
    QTest::newRow("even layers kept") << "airgapNumberLayers" << 4.0 << 4.0 << "";
    QTest::newRow("quality below") << "airgapMeshQuality" << 0.25 << 1.0
                                   << "Project file: air-gap mesh quality 0.25, read as 1";
    QTest::newRow("quality above") << "airgapMeshQuality" << 2.5 << 2.0
                                   << "Project file: air-gap mesh quality 2.5, read as 2";
    QTest::newRow("too many slices") << "airgapMeshSlices" << 50.0 << 20.0
                                     << "Project file: 50 air-gap mesh slices, read as 20";
    QTest::newRow("no slices") << "airgapMeshSlices" << 0.0 << 1.0 << "Project file: 0 air-gap mesh slices, read as 1";
    QTest::newRow("boundary mode") << "boundaryConditionMode" << 4.0 << 0.0
                                   << "Project file: unknown boundary condition mode 4, read as automatic";
    QTest::newRow("boundary") << "boundaryCondition" << 9.0 << 2.0
                              << "Project file: unknown boundary condition 9, read as none";
    QTest::newRow("size bound") << "sizeBoundMesh" << -3.0 << 0.0
                                << "Project file: mesh size bound -3, read as 0 (no bound)";
    QTest::newRow("page") << "mode" << 17.0 << 0.0 << "Project file: unknown page 17, read as the motor page";
}

void TestProjectFile::outOfRangeFieldsAreCorrectedAndLogged()
{
    QFETCH(QString, field);
    QFETCH(double, stored);
    QFETCH(double, expected);
    QFETCH(QString, warning);
    StoredFields fields;
    // A stored boundary condition stands only when it was chosen by hand, a
    // stored size bound only when it is not sized automatically.
    fields.boundaryConditionMode = 1;
    fields.autoSizeBound = false;
    const QHash<QString, std::function<void(double)>> store{
        {QStringLiteral("machineType"), [&](double v) { fields.machineType = qint32(v); }},
        {QStringLiteral("airgapNumberLayers"), [&](double v) { fields.layers = qint32(v); }},
        {QStringLiteral("airgapMeshQuality"), [&](double v) { fields.quality = v; }},
        {QStringLiteral("airgapMeshSlices"), [&](double v) { fields.slices = qint32(v); }},
        {QStringLiteral("boundaryConditionMode"), [&](double v) { fields.boundaryConditionMode = qint32(v); }},
        {QStringLiteral("boundaryCondition"), [&](double v) { fields.boundaryCondition = qint32(v); }},
        {QStringLiteral("sizeBoundMesh"), [&](double v) { fields.sizeBound = v; }},
        {QStringLiteral("mode"), [&](double v) { fields.mode = qint32(v); }},
    };
    store.value(field)(stored);
    const QString path = m_dir.filePath(QStringLiteral("out-of-range.kst"));
    writeAll(path, handMadeProject(fields));

    Document document;
    LogCapture log;
    QVERIFY(document.load(path));
    const QHash<QString, double> read{
        {QStringLiteral("machineType"), int(document.machineType())},
        {QStringLiteral("airgapNumberLayers"), document.airgapNumberLayers()},
        {QStringLiteral("airgapMeshQuality"), document.airgapMeshQuality()},
        {QStringLiteral("airgapMeshSlices"), document.airgapMeshSlices()},
        {QStringLiteral("boundaryConditionMode"), int(document.boundaryConditionMode())},
        {QStringLiteral("boundaryCondition"), int(document.boundaryCondition())},
        {QStringLiteral("sizeBoundMesh"), document.sizeBoundMesh()},
        {QStringLiteral("mode"), int(document.mode())},
    };
    QCOMPARE(read.value(field), expected);
    QStringList fieldWarnings;
    for (const QString &message : log.messages(QtWarningMsg))
        if (message.startsWith(QLatin1String("Project file:")))
            fieldWarnings << message;
    QCOMPARE(fieldWarnings, warning.isEmpty() ? QStringList() : QStringList{warning});
}

void TestProjectFile::brokenFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    Document document;
    fillDocument(document);
    const QString goodPath = m_dir.filePath(QStringLiteral("good.kst"));
    QVERIFY(document.save(goodPath, nullptr));
    const QByteArray good = readAll(goodPath);
    QVERIFY(good.size() > 200);

    QByteArray newer = good;
    newer[7] = 3; // record version 3
    QByteArray newerProtected;
    {
        QDataStream s(&newerProtected, QIODevice::WriteOnly);
        s.setVersion(17);
        s << quint32(0x7374736b) << qint32(3) << QByteArray("x") << QImage();
    }
    QByteArray hugeCount = good.left(8);
    {
        QDataStream s(&hugeCount, QIODevice::Append);
        s.setVersion(17);
        s << qint32(1) << 300.0 << 150.0 << qint32(18) << quint32(0x7ffffff0);
    }
    const QString damaged = QStringLiteral("is damaged or incomplete");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("is not a file of");
    QTest::newRow("wrong magic") << QByteArray("PK\x03\x04 zip archive") << QStringLiteral("is not a file of");
    QTest::newRow("newer version") << newer << QStringLiteral("created with a newer version");
    QTest::newRow("newer protected") << newerProtected << QStringLiteral("created with a newer version");
    QTest::newRow("truncated after magic") << good.left(6) << damaged;
    QTest::newRow("truncated in fields") << good.left(60) << damaged;
    QTest::newRow("truncated in records") << good.left(good.size() * 3 / 4) << damaged;
    QTest::newRow("last byte missing") << good.left(good.size() - 1) << damaged;
    QTest::newRow("huge string length") << hugeCount << damaged;
}

void TestProjectFile::brokenFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString path = m_dir.filePath(QStringLiteral("broken.kst"));
    writeAll(path, bytes);

    Document document;
    const Snapshot before = snapshot(document);
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QRegularExpression::escape(message)));
    QVERIFY(!document.load(path));
    const Snapshot after = snapshot(document);
    QCOMPARE(after.fields, before.fields);
    QCOMPARE(after.windingRecord, before.windingRecord);
    QCOMPARE(after.materialsRecord, before.materialsRecord);
    QCOMPARE(after.historyCount, 0);
    QVERIFY(!document.isModified());
    QCOMPARE(readAll(path), bytes);
}

void TestProjectFile::saveSkipsOnlyTheUnchangedOwnFile()
{
    const QString own = m_dir.filePath(QStringLiteral("own.kst"));
    const QString other = m_dir.filePath(QStringLiteral("other.kst"));
    Document document;
    fillDocument(document);
    QVERIFY(document.save(own, nullptr));
    writeAll(other, QByteArray("old content"));

    // Unchanged: the own file is not rewritten...
    writeAll(own, QByteArray("touched"));
    QVERIFY(document.save(own, nullptr));
    QCOMPARE(readAll(own), QByteArray("touched"));
    // ...but "Save as" onto another existing file always writes.
    QVERIFY(document.save(other, nullptr));
    Document reread;
    QVERIFY(reread.load(other));
    QCOMPARE(reread.laminationLength(), 125.0);

    // A file that cannot be written is reported as a failure.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Can't open file")));
    document.setModified(true);
    QVERIFY(!document.save(m_dir.filePath(QStringLiteral("no/such/folder/x.kst")), nullptr));
    QVERIFY(document.isModified());
}

void TestProjectFile::fullDocumentAsProtectedStaysModified()
{
    Document document;
    fillDocument(document);
    QVERIFY(document.isModified());
    QVERIFY(document.save(m_dir.filePath(QStringLiteral("model.KSTS")), nullptr));
    QVERIFY(document.isModified());
    Document reread;
    QVERIFY(reread.load(m_dir.filePath(QStringLiteral("model.KSTS"))));
    QVERIFY(reread.isProtected());
}

void TestProjectFile::exchangeFile()
{
    const QString in = m_dir.filePath(QStringLiteral("in.mat"));
    writeAll(in, QByteArray("bytes of a MAT file"));
    Document document;
    QSignalSpy changed(&document, &Document::dataMAChanged);
    QVERIFY(document.exchangeFileToDataMA(in));
    QCOMPARE(changed.count(), 1);
    QVERIFY(document.isModified());
    document.setModified(false);
    QVERIFY(document.exchangeFileToDataMA(in)); // the same bytes change nothing
    QCOMPARE(changed.count(), 1);
    QVERIFY(!document.isModified());

    const QString out = m_dir.filePath(QStringLiteral("out.mat"));
    QVERIFY(document.dataMAToExchangeFile(out));
    QCOMPARE(readAll(out), QByteArray("bytes of a MAT file"));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Can't open file")));
    QVERIFY(!document.dataMAToExchangeFile(m_dir.filePath(QStringLiteral("missing/out.mat"))));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Can't open file")));
    QVERIFY(!document.exchangeFileToDataMA(m_dir.filePath(QStringLiteral("missing.mat"))));
}

void TestProjectFile::exchangeFileOnlyFromRegularFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("named pipe") << QStringLiteral("fifo");
    QTest::newRow("device") << QStringLiteral("/dev/zero");
    QTest::newRow("folder") << QStringLiteral("folder");
}

// A source without an end is refused at once, with the reason, and the stored
// data stay as they are.
void TestProjectFile::exchangeFileOnlyFromRegularFiles()
{
    QFETCH(QString, kind);
    QString source = kind;
    if (kind == QLatin1String("fifo")) {
        source = m_dir.filePath(QStringLiteral("pipe"));
        QFile::remove(source);
        QCOMPARE(::mkfifo(QFile::encodeName(source).constData(), 0600), 0);
    } else if (kind == QLatin1String("folder")) {
        source = m_dir.path();
    }
    const QString in = m_dir.filePath(QStringLiteral("kept.mat"));
    writeAll(in, QByteArray("kept bytes"));
    Document document;
    QVERIFY(document.exchangeFileToDataMA(in));
    document.setModified(false);
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("is not a regular file")));
    QVERIFY(!document.exchangeFileToDataMA(source));
    QVERIFY(!document.isModified());
    const QString out = m_dir.filePath(QStringLiteral("kept-out.mat"));
    QVERIFY(document.dataMAToExchangeFile(out));
    QCOMPARE(readAll(out), QByteArray("kept bytes"));
}

void TestProjectFile::importedSideSavesNoScriptParameters()
{
    Document document;
    document.setStatorScript(QStringLiteral("parallel_slot.js"));
    QVERIFY(!document.statorScriptProperties().isEmpty());
    // The stator is taken from a drawing: the script's parameters are not its own.
    document.setStatorScript(QStringLiteral("#dxf"));
    document.setStatorSlotGeometry(halfSlotShapes());
    const QString path = m_dir.filePath(QStringLiteral("imported.kst"));
    QVERIFY(document.save(path, nullptr));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QDataStream in(&file);
    in.setVersion(17);
    quint32 magic = 0;
    qint32 version = 0, type = 0, slotCount = 0;
    double outer = 0, inner = 0;
    QString script;
    QVariantMap parameters;
    in >> magic >> version >> type >> outer >> inner >> slotCount >> script >> parameters;
    QCOMPARE(in.status(), QDataStream::Ok);
    QCOMPARE(script, QStringLiteral("#dxf"));
    QVERIFY(parameters.isEmpty());

    Document reread;
    QVERIFY(reread.load(path));
    QCOMPARE(reread.statorSlotGeometry().size(), halfSlotShapes().size());
}

void TestProjectFile::recomputedValuesDoNotMarkModified()
{
    // Saved before its end-winding inductance was computed: the studio
    // computes it a moment after opening, and the user changed nothing.
    Document document;
    // The motor page's scene gives the regions their materials, and from them
    // the winding its regions, as in the document window.
    MotorGeometryScene scene(&document);
    QVERIFY(document.load(QStringLiteral(KX_TEST_DATA_DIR "/example-without-end-inductance.kst")));
    QCOMPARE(document.winding()->endInductance(), 0.0);
    document.generateMotorGeometry();
    QSignalSpy inductance(document.winding(), &Winding::endInductanceChanged);
    QTRY_VERIFY_WITH_TIMEOUT(inductance.count() >= 1, 30000);
    // Computed once: nothing more is pending.
    QVERIFY(!document.winding()->isEndInductanceScheduled());
    QCOMPARE(inductance.count(), 1);
    QVERIFY(document.winding()->endInductance() > 0);
    QVERIFY(!document.isModified());
    // An edit still marks it.
    document.winding()->setNumberTurns(document.winding()->numberTurns() + 1);
    QVERIFY(document.isModified());
}

QTEST_MAIN(TestProjectFile)
#include "tst_projectfile.moc"
