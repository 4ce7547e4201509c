// Import of the earlier analysis program's projects: the file, the geometry,
// the winding, the materials and the mesh settings.  The drawings of the rotor
// and the stator are read in legacymatdrawing.cpp.

#include "exchange/legacymatimporter.h"

#include "core/document.h"
#include "base/modellimits.h"
#include "exchange/matvariable.h"
#include "materials/materials.h"
#include "scripting/scriptobject.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {

struct MatFileCloser
{
    void operator()(mat_t *file) const
    {
        if (file)
            Mat_Close(file);
    }
};

QString unexpected(const QString &path, const QString &value, const QString &expected)
{
    return LegacyMatImporter::tr("\"%1\" is \"%2\" where %3 is expected").arg(path, value, expected);
}

} // namespace

LegacyMatImporter::LegacyMatImporter(Document *document, const QString &fileName)
    : m_document(document)
    , m_fileName(fileName)
{
}

bool LegacyMatImporter::import()
{
    if (!m_document)
        return fail(tr("There is no document to import into"));
    const QByteArray encodedName = QFile::encodeName(m_fileName);
    std::unique_ptr<mat_t, MatFileCloser> file(Mat_Open(encodedName.constData(), MAT_ACC_RDONLY));
    if (!file) {
        qCritical().noquote() << "Mat_Open for read cannot open file" << m_fileName;
        return fail(tr("The file cannot be opened as a MAT file"));
    }
    const MatVarPtr simulation(Mat_VarRead(file.get(), "Simulation"));
    if (!simulation)
        return fail(tr("The file holds no readable variable \"Simulation\""));
    const QString root = QStringLiteral("Simulation");
    if (simulation->class_type != MAT_C_STRUCT || MatFieldReader::elementCount(simulation.get()) < 1)
        return fail(tr("\"Simulation\" is not a struct"));

    // The sections in their order; a missing one, or one that cannot be
    // taken over, ends the import.
    matvar_t *geometry = m_reader.field(simulation.get(), "Geometry", root);
    if (!geometry || !readGeometry(geometry))
        return false;
    matvar_t *rotor = m_reader.field(simulation.get(), "DXFrotor", root);
    if (!rotor || !readRotorDrawing(rotor))
        return false;
    matvar_t *stator = m_reader.field(simulation.get(), "DXFstator", root);
    if (!stator || !readStatorDrawing(stator))
        return false;
    matvar_t *windings = m_reader.field(simulation.get(), "Windings", root);
    if (!windings || !readWindings(windings))
        return false;
    matvar_t *materials = m_reader.field(simulation.get(), "Materials", root);
    if (!materials || !readMaterials(materials))
        return false;
    matvar_t *mesh = m_reader.field(simulation.get(), "Mesh", root);
    return mesh && readMesh(mesh);
}

bool LegacyMatImporter::readGeometry(matvar_t *g)
{
    const QString path = QStringLiteral("Simulation.Geometry");
    auto p = [&path](const char *name) { return path + QLatin1Char('.') + QLatin1String(name); };
    QString motorType, slotLayerType, layerPosition, slotType, cornerType;
    double d1s = 0, d2s = 0, lag = 0, length = 0, rotorSkew = 0, statorSkew = 0;
    int slotCount = 0, dxfStator = 0;
    const char *parameterNames[] = {"Sds", "Ws", "Ods", "Ows", "Tas", "Rcs", "Rcs_ag", "Dch", "Rch", "Tach"};
    double parameters[10] = {};
    MatFieldReader &r = m_reader;
    // Every field is read and checked before anything is changed.
    if (!r.text(r.field(g, "motortype", path), p("motortype"), &motorType, true)
        || !r.number(r.field(g, "D1s", path), p("D1s"), &d1s) || !r.number(r.field(g, "D2s", path), p("D2s"), &d2s)
        || !r.integer(r.field(g, "Ns", path), p("Ns"), &slotCount) || !r.number(r.field(g, "lag", path), p("lag"), &lag)
        || !r.number(r.field(g, "l", path), p("l"), &length)
        || !r.number(r.field(g, "rotorskew", path), p("rotorskew"), &rotorSkew)
        || !r.number(r.field(g, "statorskew", path), p("statorskew"), &statorSkew)
        || !r.text(r.field(g, "slotlayertype", path), p("slotlayertype"), &slotLayerType, true)
        || !r.text(r.field(g, "layerpos", path), p("layerpos"), &layerPosition, true)
        || !r.integer(r.field(g, "dxfstator", path), p("dxfstator"), &dxfStator)
        || !r.text(r.field(g, "statorslottype", path), p("statorslottype"), &slotType, true))
        return false;
    for (int i = 0; i < 10; ++i)
        if (!r.number(r.field(g, parameterNames[i], path), p(parameterNames[i]), &parameters[i]))
            return false;
    if (!r.text(r.field(g, "statorslotcornertype", path), p("statorslotcornertype"), &cornerType, true))
        return false;

    Document::MachineType type = Document::MachineType::UnknownType;
    if (motorType == QLatin1String("Inner rotor"))
        type = Document::MachineType::InnerRotor;
    else if (motorType == QLatin1String("Outer rotor"))
        type = Document::MachineType::OuterRotor;
    else
        return fail(unexpected(p("motortype"), motorType, tr("\"Inner rotor\" or \"Outer rotor\"")));
    if (slotCount < 1)
        return fail(tr("\"%1\" is %2 where at least one slot is expected").arg(p("Ns")).arg(slotCount));
    const QMap<QString, int> layers{{QStringLiteral("Single layer"), 1}, {QStringLiteral("Double layer"), 2},
                                    {QStringLiteral("Four layer"), 4}, {QStringLiteral("Eight layer"), 8}};
    if (!layers.contains(slotLayerType))
        return fail(unexpected(p("slotlayertype"), slotLayerType, tr("\"Single layer\", \"Double layer\", \"Four layer\" or \"Eight layer\"")));
    Winding::LayersOrientation orientation = Winding::LayersOrientation::UpperLower;
    if (layerPosition == QLatin1String("Left/Right"))
        orientation = Winding::LayersOrientation::LeftRight;
    else if (layerPosition != QLatin1String("Upper/Lower"))
        return fail(unexpected(p("layerpos"), layerPosition, tr("\"Upper/Lower\" or \"Left/Right\"")));
    QString script;
    if (dxfStator == 0) {
        if (slotType == QLatin1String("Parallel tooth"))
            script = QStringLiteral("parallel_tooth.js");
        else if (slotType == QLatin1String("Parallel slot"))
            script = QStringLiteral("parallel_slot.js");
        else
            return fail(unexpected(p("statorslottype"), slotType, tr("\"Parallel tooth\" or \"Parallel slot\"")));
    }

    Document *d = m_document;
    d->setMachineType(type);
    d->setStatorOuterDiameter(d1s);
    d->setStatorInnerDiameter(d2s);
    d->setStatorNumberSlots(slotCount);
    if (type == Document::MachineType::InnerRotor)
        d->setRotorOuterDiameter((d->statorInnerDiameter() / 2 - lag) * 2);
    else
        d->setRotorInnerDiameter((d->statorOuterDiameter() / 2 + lag) * 2);
    d->setLaminationLength(length);
    d->setAxialRotorSkew(rotorSkew);
    d->setAxialStatorSkew(statorSkew);
    d->winding()->setNumberLayers(layers.value(slotLayerType));
    d->winding()->setLayersOrientation(orientation);
    if (dxfStator != 0) {
        d->setStatorScript(QStringLiteral("convert from %1.dxf").arg(QFileInfo(m_fileName).completeBaseName()));
        return true;
    }
    d->setStatorScript(script);
    QVariantMap map;
    for (int i = 0; i < 10; ++i)
        map.insert(QLatin1String(parameterNames[i]), parameters[i]);
    map.insert(QStringLiteral("bottomCornerType"), cornerType);
    d->statorScriptObject()->setProperties(map);
    return true;
}

bool LegacyMatImporter::readWindings(matvar_t *w)
{
    const QString path = QStringLiteral("Simulation.Windings");
    auto p = [&path](const char *name) { return path + QLatin1Char('.') + QLatin1String(name); };
    MatFieldReader &r = m_reader;
    int paths = 0, conductors = 0, strands = 0, coilSpan = 0;
    double wireDiameter = 0, fillFactor = 0, hsew = 0, lsew = 0, rs = 0;
    QString sizeMethod, wireSize, circuit, layoutMethod, hsewMethod = QStringLiteral("Automatic"), lsewMethod, rsMethod;
    if (!r.integer(r.field(w, "Npp", path), p("Npp"), &paths) || !r.integer(r.field(w, "W", path), p("W"), &conductors)
        || !r.integer(r.field(w, "nstrands", path), p("nstrands"), &strands)
        || !r.text(r.field(w, "wiresizemethod", path), p("wiresizemethod"), &sizeMethod)
        || !r.text(r.field(w, "wiresize", path), p("wiresize"), &wireSize)
        || !r.number(r.field(w, "wirediameter", path), p("wirediameter"), &wireDiameter)
        || !r.number(r.field(w, "fillfactor", path), p("fillfactor"), &fillFactor)
        || !r.text(r.field(w, "statorcircuit", path), p("statorcircuit"), &circuit)
        || !r.text(r.field(w, "layoutmethod", path), p("layoutmethod"), &layoutMethod)
        || !r.integer(r.field(w, "coilspan", path), p("coilspan"), &coilSpan)
        || !r.number(r.field(w, "Hsew", path), p("Hsew"), &hsew)
        || !r.text(r.field(w, "Lsew_inputmethod", path), p("Lsew_inputmethod"), &lsewMethod)
        || !r.number(r.field(w, "Lsew", path), p("Lsew"), &lsew)
        || !r.text(r.field(w, "Rs_inputmethod", path), p("Rs_inputmethod"), &rsMethod)
        || !r.number(r.field(w, "Rs", path), p("Rs"), &rs))
        return false;
    matvar_t *layout = r.field(w, "layout", path);
    if (!layout)
        return false;
    if (layout->class_type != MAT_C_STRUCT)
        return fail(tr("\"%1\" is not a struct").arg(p("layout")));
    if (matvar_t *method = r.field(w, "Hsew_inputmethod", path, false))
        if (!r.text(method, p("Hsew_inputmethod"), &hsewMethod))
            return false;

    Winding *winding = m_document->winding();
    const bool manual = layoutMethod == QLatin1String("Manual");
    const bool fromFile = layoutMethod == QLatin1String("From file");
    Winding::LayoutCoils layouts(3);
    if (manual || fromFile) {
        const char *names[3] = {"layout1", "layout2", "layout3"};
        matvar_t *phases[3] = {};
        for (int i = 0; i < 3; ++i)
            phases[i] = r.field(layout, names[i], p("layout"), false);
        if (phases[0] && phases[1] && phases[2])
            for (int i = 0; i < 3; ++i)
                if (!readCoilLayout(phases[i], p("layout") + QLatin1Char('.') + QLatin1String(names[i]),
                                    fromFile ? 10 : winding->numberLayers(), &layouts[i]))
                    return false;
    }

    winding->setParallelPaths(paths);
    winding->setStrandsConductor(strands);
    if (sizeMethod == QLatin1String("AWG")) {
        winding->setWireSizeMethod(Winding::WireSizeMethod::AWG);
        winding->setWireSize(wireSize);
    } else if (sizeMethod == QLatin1String("SWG")) {
        winding->setWireSizeMethod(Winding::WireSizeMethod::SWG);
        winding->setWireSize(wireSize);
    } else if (sizeMethod == QLatin1String("Wire diameter")) {
        winding->setWireSizeMethod(Winding::WireSizeMethod::WireDiameter);
        winding->setWireDiameter(wireDiameter);
    } else if (sizeMethod == QLatin1String("Slot fill factor")) {
        winding->setWireSizeMethod(Winding::WireSizeMethod::FillFactor);
        winding->setCoilFillFactor(fillFactor);
    }
    if (circuit == QLatin1String("StarConnection"))
        winding->setCircuit(Winding::Circuit::StarConnection);
    else if (circuit == QLatin1String("DeltaConnection"))
        winding->setCircuit(Winding::Circuit::DeltaConnection);
    if (layoutMethod == QLatin1String("Automatic")) {
        winding->setModeLayoutCoils(Winding::ModeLayoutCoils::Automatic);
    } else if (manual || fromFile) {
        winding->setModeLayoutCoils(manual ? Winding::ModeLayoutCoils::Manual : Winding::ModeLayoutCoils::FromFile);
        winding->setLayoutCoils(layouts);
        if (fromFile) {
            int topLayer = -1, topGroup = 1;
            for (const Winding::CoilList &phase : qAsConst(layouts))
                for (const Winding::Coil &coil : phase) {
                    topLayer = std::max({topLayer, coil.fromLayer, coil.toLayer});
                    topGroup = std::max(topGroup, coil.group);
                }
            winding->setNumberLayers(topLayer + 1);
            winding->setParallelPaths(topGroup);
        }
    }
    winding->setNumberTurns(conductors / std::max(1, winding->numberLayers()));
    if (winding->modeLayoutCoils() != Winding::ModeLayoutCoils::FromFile) {
        winding->restoreCoilSpan(coilSpan, false);
    }
    const bool autoOverhang = hsewMethod == QLatin1String("Automatic");
    winding->setAutoCalcEndAxialOverhang(autoOverhang);
    if (!autoOverhang)
        winding->setEndAxialOverhang(hsew);
    const bool autoInductance = lsewMethod == QLatin1String("Automatic");
    winding->setAutoCalcEndInductance(autoInductance);
    if (!autoInductance)
        winding->setEndInductance(lsew);
    const bool autoResistance = rsMethod == QLatin1String("Automatic");
    winding->setAutoCalcPhaseResistance(autoResistance);
    if (!autoResistance)
        winding->setPhaseResistance(rs);
    return true;
}

bool LegacyMatImporter::readCoilLayout(matvar_t *layout, const QString &path, int maxLayer, Winding::CoilList *coils)
{
    coils->clear();
    if (layout->class_type != MAT_C_CELL)
        return fail(tr("\"%1\" is not a cell array").arg(path));
    if (MatFieldReader::elementCount(layout) == 0)
        return true;
    if (layout->rank != 2 || (layout->dims[1] != 4 && layout->dims[1] != 6))
        return fail(tr("\"%1\" has %2 columns where 4 or 6 are expected")
                        .arg(path)
                        .arg(layout->rank == 2 ? qint64(layout->dims[1]) : -1));
    if (layout->dims[0] > size_t(ModelLimits::kMaximumCoilsPerPhase))
        return fail(tr("\"%1\" has %2 coils; a phase has at most %3")
                        .arg(path)
                        .arg(qulonglong(layout->dims[0]))
                        .arg(ModelLimits::kMaximumCoilsPerPhase));
    const int rows = int(layout->dims[0]);
    const int columns = int(layout->dims[1]);
    const int slotCount = m_document->statorNumberSlots();
    for (int i = 0; i < rows; ++i) {
        int v[6] = {};
        for (int j = 1; j < columns; ++j) {
            const QString cellPath = QStringLiteral("%1{%2,%3}").arg(path).arg(i + 1).arg(j + 1);
            matvar_t *cell = m_reader.cell(layout, i + j * rows, path);
            if (!cell || !m_reader.integer(cell, cellPath, &v[j]))
                return false;
        }
        Winding::Coil coil;
        if (columns == 4) {
            coil.fromSlot = v[1];
            coil.toSlot = v[2];
            coil.group = v[3];
            coil.fromLayer = coil.toLayer = 1;
        } else {
            coil.fromSlot = v[1];
            coil.fromLayer = v[2];
            coil.toSlot = v[3];
            coil.toLayer = v[4];
            coil.group = v[5];
        }
        // Slots and layers count from 1 in the file.
        const QString row = QStringLiteral("%1, row %2").arg(path).arg(i + 1);
        if (coil.fromSlot < 1 || coil.fromSlot > slotCount || coil.toSlot < 1 || coil.toSlot > slotCount)
            return fail(tr("\"%1\": the coil's slots %2 and %3 lie outside 1 to %4")
                            .arg(row).arg(coil.fromSlot).arg(coil.toSlot).arg(slotCount));
        if (coil.fromLayer < 1 || coil.fromLayer > maxLayer || coil.toLayer < 1 || coil.toLayer > maxLayer)
            return fail(tr("\"%1\": the coil's layers %2 and %3 lie outside 1 to %4")
                            .arg(row).arg(coil.fromLayer).arg(coil.toLayer).arg(maxLayer));
        if (coil.group < 1)
            return fail(tr("\"%1\": the coil's group %2 is below 1").arg(row).arg(coil.group));
        --coil.fromSlot;
        --coil.toSlot;
        --coil.fromLayer;
        --coil.toLayer;
        coils->append(coil);
    }
    return true;
}

bool LegacyMatImporter::readMaterials(matvar_t *m)
{
    const QString path = QStringLiteral("Simulation.Materials");
    auto p = [&path](const char *name) { return path + QLatin1Char('.') + QLatin1String(name); };
    MatFieldReader &r = m_reader;
    QString statorWinding, statorIron, rotorIron, magnet;
    double stackingStator = 0, stackingRotor = 0, segments = 0, windingTemperature = 0, magnetTemperature = 0;
    if (!r.text(r.field(m, "statorwindingmaterial", path), p("statorwindingmaterial"), &statorWinding)
        || !r.text(r.field(m, "statorironmaterial", path), p("statorironmaterial"), &statorIron)
        || !r.text(r.field(m, "rotorironmaterial", path), p("rotorironmaterial"), &rotorIron)
        || !r.text(r.field(m, "magnetmaterial", path), p("magnetmaterial"), &magnet)
        || !r.number(r.field(m, "k_st_stator", path), p("k_st_stator"), &stackingStator)
        || !r.number(r.field(m, "k_st_rotor", path), p("k_st_rotor"), &stackingRotor)
        || !r.number(r.field(m, "Nmagnetsegments", path), p("Nmagnetsegments"), &segments)
        || !r.number(r.field(m, "Tsw", path), p("Tsw"), &windingTemperature)
        || !r.number(r.field(m, "Tpm", path), p("Tpm"), &magnetTemperature))
        return false;
    if (std::abs(segments) > 1e9)
        return fail(tr("\"%1\" is out of range").arg(p("Nmagnetsegments")));
    Materials *materials = m_document->materials();
    const QString notAssigned = QStringLiteral("Not assigned");
    if (statorWinding != notAssigned)
        materials->setStatorWindingMaterial(statorWinding);
    if (statorIron != notAssigned)
        materials->setStatorIronMaterial(statorIron);
    materials->setStatorIronStacking(stackingStator);
    if (rotorIron != notAssigned)
        materials->setRotorIronMaterial(rotorIron);
    materials->setRotorIronStacking(stackingRotor);
    materials->setRotorMagnetMaterial(magnet);
    materials->setRotorMagnetSegmentsAxialDirection(int(segments)); // the fraction dropped
    materials->setStatorWindingTemperature(windingTemperature);
    materials->setRotorMagnetTemperature(magnetTemperature);
    return true;
}

bool LegacyMatImporter::readMesh(matvar_t *mesh)
{
    const QString path = QStringLiteral("Simulation.Mesh");
    auto p = [&path](const char *name) { return path + QLatin1Char('.') + QLatin1String(name); };
    MatFieldReader &r = m_reader;
    int layers = 0, slices = 0;
    QString condition;
    if (!r.integer(r.field(mesh, "nAirGapLayers", path), p("nAirGapLayers"), &layers)
        || !r.integer(r.field(mesh, "nSlices", path), p("nSlices"), &slices)
        || !r.text(r.field(mesh, "perbndcnd", path), p("perbndcnd"), &condition, true))
        return false;
    m_document->setAirgapNumberLayers(layers);
    m_document->setAirgapMeshSlices(slices);
    m_document->setBoundaryConditionMode(Document::Manual);
    if (condition == QLatin1String("Antiperiodic"))
        m_document->setBoundaryCondition(Document::Antiperiodic);
    else if (condition == QLatin1String("Periodic"))
        m_document->setBoundaryCondition(Document::Periodic);
    else
        m_document->setBoundaryCondition(Document::None);
    return true;
}
