// Import of the earlier analysis program's projects: the file, the geometry,
// the winding, the materials and the mesh settings.  The drawings of the rotor
// and the stator are read in legacymatdrawing.cpp.

#include "exchange/legacymatimporter.h"

#include "core/document.h"
#include "base/modellimits.h"
#include "exchange/matdeclaredsizes.h"
#include "exchange/matvariable.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {

// Lets the unique_ptr in read() close the file on every way out, the early failures included.
struct MatFileCloser
{
    void operator()(mat_t *file) const
    {
        if (file)
            Mat_Close(file);
    }
};

// The three texts go into one arg() call, which fills all places in a single pass. A value from
// the file that itself holds "%3" therefore appears as it is and is not replaced.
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

// m_document stays null here, so import() refuses to run on such an object; read() and project()
// work without it.
LegacyMatImporter::LegacyMatImporter(const QString &fileName)
    : m_fileName(fileName)
{
}

// apply() runs only after read() has succeeded. When read() returns false the reason is already in
// m_reader, so no second message is set here.
bool LegacyMatImporter::import()
{
    if (!m_document)
        return fail(tr("There is no document to import into"));
    if (!read())
        return false;
    apply();
    return true;
}

// Fills m_project section by section. Each section reader returns false after the field at fault
// has been recorded in m_reader, and the first false ends the whole read.
bool LegacyMatImporter::read()
{
    // A fresh project drops whatever an earlier read() left behind, a partly filled one included.
    m_project = LegacyMatProject();
    // completeBaseName() cuts only the last suffix: "motor.v2.mat" gives "converted from
    // motor.v2.mat".
    m_project.drawingSource = QStringLiteral("converted from %1.mat").arg(QFileInfo(m_fileName).completeBaseName());
    // matio allocates what a variable declares before it reads what the
    // file holds, and takes any other header for a level-4 file whose first
    // variable it sizes when it opens it: the header and the declared sizes
    // are checked first.
    MatDeclaredSizes sizes(m_fileName);
    if (!sizes.check())
        return fail(sizes.errorText());
    // Mat_Open() takes an 8-bit path, so the name is converted to the encoding the system uses for
    // file names.
    const QByteArray encodedName = QFile::encodeName(m_fileName);
    std::unique_ptr<mat_t, MatFileCloser> file(Mat_Open(encodedName.constData(), MAT_ACC_RDONLY));
    if (!file) {
        qCritical().noquote() << "Mat_Open for read cannot open file" << m_fileName;
        return fail(tr("The file cannot be opened as a MAT file"));
    }
    // This loads the struct with all its fields. The section pointers below are never freed here;
    // they are used only while this variable is alive.
    const MatVarPtr simulation(Mat_VarRead(file.get(), "Simulation"));
    if (!simulation)
        return fail(tr("The file holds no readable variable \"Simulation\""));
    const QString root = QStringLiteral("Simulation");
    // A struct array may have no elements, such as 1 x 0, and then has no field values to read; at
    // least one element is required.
    if (simulation->class_type != MAT_C_STRUCT || MatFieldReader::elementCount(simulation.get()) < 1)
        return fail(tr("\"Simulation\" is not a struct"));

    // The sections in their order; a missing one, or one that cannot be
    // taken over, ends the import.
    matvar_t *geometry = m_reader.field(simulation.get(), "Geometry", root);
    // Geometry must be read before the windings: readWindings() takes the number of layers from
    // m_project, and readCoilLayout() checks slots against its slot count. Both are set in
    // readGeometry().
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

// Reads the machine type, the dimensions and the stator's shape. All raw values go into locals
// first; the texts are then matched against the known choices and the results stored in m_project.
bool LegacyMatImporter::readGeometry(matvar_t *g)
{
    const QString path = QStringLiteral("Simulation.Geometry");
    // Builds the full name used in messages, such as "Simulation.Geometry.Ns".
    auto p = [&path](const char *name) { return path + QLatin1Char('.') + QLatin1String(name); };
    QString motorType, slotLayerType, layerPosition, slotType, cornerType;
    double d1s = 0, d2s = 0, lag = 0, length = 0, rotorSkew = 0, statorSkew = 0;
    int slotCount = 0, dxfStator = 0;
    // Each name is the field in the file and also the key of the script parameter. Its index ties
    // it to the value in parameters, so a change in the number of names needs the array size and
    // both loops changed too.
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
    // The ten slot dimensions and the corner type must be present and readable even when the
    // stator comes as a drawing, although they are not used then.
    for (int i = 0; i < 10; ++i)
        if (!r.number(r.field(g, parameterNames[i], path), p(parameterNames[i]), &parameters[i]))
            return false;
    if (!r.text(r.field(g, "statorslotcornertype", path), p("statorslotcornertype"), &cornerType, true))
        return false;

    // From here on m_project changes as the checks pass, so a later failure can leave it partly
    // filled. That does no harm to the document, because import() skips apply() after a false.
    LegacyMatProject &project = m_project;
    if (motorType == QLatin1String("Inner rotor"))
        project.machineType = Document::MachineType::InnerRotor;
    else if (motorType == QLatin1String("Outer rotor"))
        project.machineType = Document::MachineType::OuterRotor;
    else
        return fail(unexpected(p("motortype"), motorType, tr("\"Inner rotor\" or \"Outer rotor\"")));
    // readCoilLayout() accepts slots from 1 to this count, so a count below 1 would leave no valid
    // slot.
    if (slotCount < 1)
        return fail(tr("\"%1\" is %2 where at least one slot is expected").arg(p("Ns")).arg(slotCount));
    // The number of layers is stored in words in the file: "Double layer" becomes 2. Unknown words
    // are turned away before the lookup further down, so value() never falls back to 0.
    const QMap<QString, int> layers{{QStringLiteral("Single layer"), 1}, {QStringLiteral("Double layer"), 2},
                                    {QStringLiteral("Four layer"), 4}, {QStringLiteral("Eight layer"), 8}};
    if (!layers.contains(slotLayerType))
        return fail(unexpected(p("slotlayertype"), slotLayerType, tr("\"Single layer\", \"Double layer\", \"Four layer\" or \"Eight layer\"")));
    // "Upper/Lower" is accepted without an assignment and leaves the orientation a new
    // LegacyMatProject starts with.
    if (layerPosition == QLatin1String("Left/Right"))
        project.layersOrientation = Winding::LayersOrientation::LeftRight;
    else if (layerPosition != QLatin1String("Upper/Lower"))
        return fail(unexpected(p("layerpos"), layerPosition, tr("\"Upper/Lower\" or \"Left/Right\"")));
    // Any value other than 0 means a drawn stator. The slot type is then not compared with the
    // known ones, and the script name only records the drawing, such as "convert from motor.dxf".
    project.statorDrawn = dxfStator != 0;
    if (project.statorDrawn) {
        project.statorScript = QStringLiteral("convert from %1.dxf").arg(QFileInfo(m_fileName).completeBaseName());
    } else if (slotType == QLatin1String("Parallel tooth")) {
        project.statorScript = QStringLiteral("parallel_tooth.js");
    } else if (slotType == QLatin1String("Parallel slot")) {
        project.statorScript = QStringLiteral("parallel_slot.js");
    } else {
        return fail(unexpected(p("statorslottype"), slotType, tr("\"Parallel tooth\" or \"Parallel slot\"")));
    }

    // D1s is the outer and D2s the inner diameter of the stator. The numbers are taken over
    // without scaling.
    project.statorOuterDiameter = d1s;
    project.statorInnerDiameter = d2s;
    project.statorNumberSlots = slotCount;
    project.airgap = lag;
    project.laminationLength = length;
    project.axialRotorSkew = rotorSkew;
    project.axialStatorSkew = statorSkew;
    project.numberLayers = layers.value(slotLayerType);
    // Only the two parametric scripts get parameters. The corner type is stored as the file's
    // text, under the key "bottomCornerType" instead of its field name.
    if (!project.statorDrawn) {
        for (int i = 0; i < 10; ++i)
            project.statorScriptParameters.insert(QLatin1String(parameterNames[i]), parameters[i]);
        project.statorScriptParameters.insert(QStringLiteral("bottomCornerType"), cornerType);
    }
    return true;
}

// Reads the winding data into locals and copies them to m_project at the end; only the coil
// layouts are written directly. Needs the slot count and number of layers that readGeometry() has
// stored.
bool LegacyMatImporter::readWindings(matvar_t *w)
{
    const QString path = QStringLiteral("Simulation.Windings");
    auto p = [&path](const char *name) { return path + QLatin1Char('.') + QLatin1String(name); };
    MatFieldReader &r = m_reader;
    int paths = 0, conductors = 0, strands = 0, coilSpan = 0;
    double wireDiameter = 0, fillFactor = 0, hsew = 0, lsew = 0, rs = 0;
    // hsewMethod starts as "Automatic" because its field is optional and this value stands when
    // the file lacks it.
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
    // "layout" must be a struct whatever the layout method is, even when no coils are taken from
    // it.
    matvar_t *layout = r.field(w, "layout", path);
    if (!layout)
        return false;
    if (layout->class_type != MAT_C_STRUCT)
        return fail(tr("\"%1\" is not a struct").arg(p("layout")));
    // The false makes a missing field acceptable. One that is present but cannot be read as text
    // still ends the import.
    if (matvar_t *method = r.field(w, "Hsew_inputmethod", path, false))
        if (!r.text(method, p("Hsew_inputmethod"), &hsewMethod))
            return false;

    // With any other method the coil tables are not looked at: the three lists stay empty and the
    // method's text is passed on as it is.
    const bool manual = layoutMethod == QLatin1String("Manual");
    const bool fromFile = layoutMethod == QLatin1String("From file");
    LegacyMatProject &project = m_project;
    project.layouts = Winding::LayoutCoils(3);
    if (manual || fromFile) {
        const char *names[3] = {"layout1", "layout2", "layout3"};
        matvar_t *phases[3] = {};
        for (int i = 0; i < 3; ++i)
            phases[i] = r.field(layout, names[i], p("layout"), false);
        // The coils are read only if all three phases are present; otherwise all three lists stay
        // empty. A layout "From file" may use layers 1 to 10, while a manual one is held to the
        // slot's own number, 2 for "Double layer".
        if (phases[0] && phases[1] && phases[2])
            for (int i = 0; i < 3; ++i)
                if (!readCoilLayout(phases[i], p("layout") + QLatin1Char('.') + QLatin1String(names[i]),
                                    fromFile ? 10 : project.numberLayers, &project.layouts[i]))
                    return false;
    }
    project.parallelPaths = paths;
    project.conductors = conductors;
    project.strands = strands;
    project.coilSpan = coilSpan;
    project.wireSizeMethod = sizeMethod;
    project.wireSize = wireSize;
    project.wireDiameter = wireDiameter;
    project.fillFactor = fillFactor;
    project.circuit = circuit;
    project.layoutMethod = layoutMethod;
    project.overhangMethod = hsewMethod;
    project.overhang = hsew;
    project.inductanceMethod = lsewMethod;
    project.inductance = lsew;
    project.resistanceMethod = rsMethod;
    project.resistance = rs;
    return true;
}

// Turns one phase's cell array, one row per coil, into coils whose slots and layers count from 0.
// Any bad cell or range ends the import with a message naming the row or cell.
bool LegacyMatImporter::readCoilLayout(matvar_t *layout, const QString &path, int maxLayer, Winding::CoilList *coils)
{
    coils->clear();
    if (layout->class_type != MAT_C_CELL)
        return fail(tr("\"%1\" is not a cell array").arg(path));
    // An empty table is a phase without coils, not an error. This must come before the check of
    // the columns, which a 0 x 0 array would fail.
    if (MatFieldReader::elementCount(layout) == 0)
        return true;
    // dims[1] is meaningful as the column count only for a two-dimensional array; for any other
    // rank the message shows -1.
    if (layout->rank != 2 || (layout->dims[1] != 4 && layout->dims[1] != 6))
        return fail(tr("\"%1\" has %2 columns where 4 or 6 are expected")
                        .arg(path)
                        .arg(layout->rank == 2 ? qint64(layout->dims[1]) : -1));
    // Compared as size_t before the conversion to int below, so a huge row count cannot wrap into
    // a small or negative one.
    if (layout->dims[0] > size_t(ModelLimits::kMaximumCoilsPerPhase))
        return fail(tr("\"%1\" has %2 coils; a phase has at most %3")
                        .arg(path)
                        .arg(qulonglong(layout->dims[0]))
                        .arg(ModelLimits::kMaximumCoilsPerPhase));
    const int rows = int(layout->dims[0]);
    const int columns = int(layout->dims[1]);
    const int slotCount = m_project.statorNumberSlots;
    for (int i = 0; i < rows; ++i) {
        int v[6] = {};
        // Starts at the second column: the first is never read, and v[0] stays 0.
        for (int j = 1; j < columns; ++j) {
            const QString cellPath = QStringLiteral("%1{%2,%3}").arg(path).arg(i + 1).arg(j + 1);
            // Cells are stored column by column. With 5 rows, row 2 and column 3 (i = 1, j = 2) is
            // element 1 + 2 * 5 = 11, named "{2,3}" in messages.
            matvar_t *cell = m_reader.cell(layout, i + j * rows, path);
            if (!cell || !m_reader.integer(cell, cellPath, &v[j]))
                return false;
        }
        Winding::Coil coil;
        // Four columns hold from-slot, to-slot and group after the first, and both coil sides lie
        // in layer 1. Six columns also give a layer after each slot.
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
        // Converted only after the checks, so the messages show the file's own numbers. With 12
        // slots, 1 to 12 become 0 to 11. The group is not shifted and still counts from 1.
        --coil.fromSlot;
        --coil.toSlot;
        --coil.fromLayer;
        --coil.toLayer;
        coils->append(coil);
    }
    return true;
}

// Reads the material names, stacking factors, magnet segments and temperatures. m_project is
// written only after all of them have been read and the segment count is within its bound.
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
    // Converting a double beyond the range of int is undefined, so the size is checked first; 1e9
    // lies below the largest 32-bit int, 2147483647.
    if (std::abs(segments) > 1e9)
        return fail(tr("\"%1\" is out of range").arg(p("Nmagnetsegments")));
    LegacyMatProject &project = m_project;
    project.statorWindingMaterial = statorWinding;
    project.statorIronMaterial = statorIron;
    project.rotorIronMaterial = rotorIron;
    project.magnetMaterial = magnet;
    project.statorIronStacking = stackingStator;
    project.rotorIronStacking = stackingRotor;
    // Read as a number and not with integer(), then cut towards zero: 3.7 gives 3.
    project.magnetSegments = int(segments); // the fraction dropped
    project.windingTemperature = windingTemperature;
    project.magnetTemperature = magnetTemperature;
    return true;
}

// Reads the last section, so its result is also the result of read(). The boundary condition is
// kept as text and not compared with known choices.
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
    // airGap, the mesh settings, is a different member from airgap, the length set in
    // readGeometry(); the names differ only in case.
    m_project.airGap.numberLayers = layers;
    m_project.airGap.meshSlices = slices;
    m_project.boundaryCondition = condition;
    return true;
}
