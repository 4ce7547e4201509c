// The MAT model file: the file itself, written beside its target, and the
// variables "Geometry", "Winding", "Materials" and "Error".
#include "exchange/matmodelexporter.h"
#include "exchange/matmodelexportmodel.h"

#include "core/document.h"
#include "exchange/matvariable.h"
#include "materials/materials.h"
#include "winding/winding.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <vector>

namespace {
// The layout method as the parent programs read it.
QString layoutMethodText(Winding::ModeLayoutCoils mode)
{
    switch (mode) {
    case Winding::ModeLayoutCoils::Automatic:
        return QStringLiteral("Automatic");
    case Winding::ModeLayoutCoils::Manual:
        return QStringLiteral("Manual");
    case Winding::ModeLayoutCoils::FromFile:
        return QStringLiteral("From file");
    }
    return QStringLiteral("UnknownModeLayoutCoils");
}

// Layer counts other than 1, 2, 4 and 8 give a null string, which becomes the value of
// "slotlayertype".
QString slotLayerTypeText(int layers)
{
    switch (layers) {
    case 1:
        return QStringLiteral("Single layer");
    case 2:
        return QStringLiteral("Double layer");
    case 4:
        return QStringLiteral("Four layer");
    case 8:
        return QStringLiteral("Eight layer");
    default:
        return QString();
    }
}

// There is no default case: a value outside the two enumerators leaves the switch and gives a null
// string.
QString layerPositionText(Winding::LayersOrientation orientation)
{
    switch (orientation) {
    case Winding::LayersOrientation::UpperLower:
        return QStringLiteral("Upper/Lower");
    case Winding::LayersOrientation::LeftRight:
        return QStringLiteral("Left/Right");
    }
    return QString();
}

// One phase's coils, one row each: number, from slot, (from layer,) to slot,
// (to layer,) group, slots and layers from 1; column by column.
QVector<double> layoutMatrix(const Winding::CoilList &coils, bool fromFile, int *columns)
{
    *columns = fromFile ? 6 : 4;
    // Zero coils give an empty vector, but *columns is set all the same, so the matrix keeps its 4
    // or 6 columns with no rows.
    const int n = coils.size();
    QVector<double> data(n * *columns);
    for (int r = 0; r < n; ++r) {
        const Winding::Coil &c = coils.at(r);
        // Slots and layers are counted from 0 in the coil and get 1 added; the group is passed on
        // as it is. The row must hold exactly *columns numbers, because the loop below reads that
        // many.
        const QVector<double> row = fromFile
            ? QVector<double>{double(r + 1), double(c.fromSlot + 1), double(c.fromLayer + 1), double(c.toSlot + 1),
                              double(c.toLayer + 1), double(c.group)}
            : QVector<double>{double(r + 1), double(c.fromSlot + 1), double(c.toSlot + 1), double(c.group)};
        // Element (r, col) goes to r + col * n. With 3 coils and 4 columns, the to-slot (col 2) of
        // the second coil (r = 1) lands at 1 + 2 * 3 = 7.
        for (int col = 0; col < *columns; ++col)
            data[r + col * n] = row.at(col);
    }
    return data;
}
} // namespace

// The MAT variable is made at once and held as a plain pointer until writeStruct takes it over. In
// the initializer the inner "value" is the parameter, not the member. A null result is judged
// later, in writeStruct, by whether logName is empty.
MatModelExporter::Field::Field(const char *name, const QVariant &value, const QString &logName)
    : name(name)
    , value(matVariableFromVariant(value))
    , logName(logName)
{
}

// Takes a variable that is already made, such as a matrix. When it is null and logName is empty,
// writeStruct fails; with a logName it only logs the problem and leaves the field empty.
MatModelExporter::Field::Field(const char *name, matvar_t *value, const QString &logName)
    : name(name)
    , value(value)
    , logName(logName)
{
}

// The document is read here, into the Model; the methods that write the file take no Document and
// work from m_model.
MatModelExporter::MatModelExporter(const Document &document)
    : m_model(std::make_unique<Model>(document))
{
}

// Defaulted in this file because deleting m_model needs the complete Model type.
MatModelExporter::~MatModelExporter() = default;

// Overwrites the "Lsew" value that the constructor took from the winding, so it must be called
// before exportToMat to reach the file. qstrcmp compares the characters of the names, not their
// addresses.
void MatModelExporter::setEndInductance(double inductance)
{
    for (Value &value : m_model->winding)
        if (qstrcmp(value.name, "Lsew") == 0)
            value.value = inductance;
}

MatModelExporter::Model::Model(const Document &d)
    : isProtected(d.isProtected())
    , errorText(d.errorText())
    , meshErrorsText(d.meshErrorsText())
    , geometryErrorsText(d.geometryErrorsText())
    , mesh(d.sharedCdt())
    , frame(d)
{
    const Winding *w = d.winding();
    // Each entry is the field's name in the file, its value and the name used in the log. The
    // order of the entries is the order of the fields in the struct. As the log names are not
    // empty, a value that cannot be converted leaves its field empty instead of stopping the
    // export.
    geometry = {{"motortype", d.property("machineType"), QStringLiteral("machineType")},
                {"Ns", d.statorNumberSlots(), QStringLiteral("statorNumberSlots")},
                {"lag", d.airgap(), QStringLiteral("airgap")},
                {"slotlayertype", slotLayerTypeText(w->numberLayers()), QStringLiteral("numberLayers")},
                {"layerpos", layerPositionText(w->layersOrientation()), QStringLiteral("layersOrientation")},
                {"l", d.laminationLength(), QStringLiteral("laminationLength")},
                {"rotorskew", d.axialRotorSkew(), QStringLiteral("axialRotorSkew")},
                {"statorskew", d.axialStatorSkew(), QStringLiteral("axialStatorSkew")}};

    // "W" is the product of layers and turns: 2 layers of 10 turns give 20.
    winding = {{"Npp", w->parallelPaths(), QStringLiteral("parallelPaths")},
               {"W", w->numberLayers() * w->numberTurns(), QStringLiteral("conductorsPerSlot")},
               {"nstrands", w->strandsConductor(), QStringLiteral("strandsConductor")},
               {"fillfactor", w->property("coilFillFactor"), QStringLiteral("fillFactor")},
               {"statorcircuit", w->property("circuit"), QStringLiteral("circuit")},
               {"nPolePairs", d.rotorNumberPolePairs(), QStringLiteral("rotorNumberPolePairs")}};
    const Winding::LayoutCoils layouts = w->coilLayouts();
    const bool fromFile = w->modeLayoutCoils() == Winding::ModeLayoutCoils::FromFile;
    const char *names[3] = {"layout1", "layout2", "layout3"};
    // All three layout fields are made whatever the number of phases. If coilLayouts() holds two
    // lists, phase 2 takes an empty one and "layout3" becomes a matrix of 0 rows.
    for (int phase = 0; phase < 3; ++phase) {
        const Winding::CoilList coils = phase < layouts.size() ? layouts.at(phase) : Winding::CoilList();
        Value layout{names[phase], QVariant(), QStringLiteral("m_winding->coilLayouts().at(%1)").arg(QLatin1Char("ABC"[phase]))};
        int columns = 0;
        // Makes writeStruct build the field from matrix, rows and columns; the invalid QVariant in
        // value is then not looked at.
        layout.isMatrix = true;
        layout.matrix = layoutMatrix(coils, fromFile, &columns);
        layout.rows = size_t(coils.size());
        layout.columns = size_t(columns);
        winding.append(layout);
    }
    winding += QVector<Value>{{"Hsew", w->endAxialOverhang(), QStringLiteral("Hsew")},
                              {"Lsew", w->endInductance(), QStringLiteral("Lsew")},
                              {"Rs", w->phaseResistance(), QStringLiteral("Rs")},
                              {"layoutmethod", layoutMethodText(w->modeLayoutCoils()), QStringLiteral("layoutmethod")}};

    const Materials *m = d.materials();
    // The property is looked up by its text at run time, so the compiler does not catch a mistyped
    // or renamed one.
    auto p = [m](const char *name) { return m->property(name); };
    materials = {{"statorwindingmaterial", p("statorWindingMaterial"), QStringLiteral("materials.statorConductorMaterial")},
                 {"statorironmaterial", p("statorIronMaterial"), QStringLiteral("materials.statorIronMaterial")},
                 {"k_st_stator", p("statorIronStacking"), QStringLiteral("materials.statorIronStacking")},
                 {"rotorironmaterial", p("rotorIronMaterial"), QStringLiteral("materials.rotorIronMaterial")},
                 {"k_st_rotor", p("rotorIronStacking"), QStringLiteral("materials.rotorIronStacking")},
                 {"magnetmaterial", p("rotorMagnetMaterial"), QStringLiteral("materials.rotorMagnetMaterial")},
                 {"Nmagnetsegments", p("rotorMagnetSegmentsAxialDirection"),
                  QStringLiteral("materials.rotorMagnetSegmentsAxialDirection")},
                 {"Tsw", p("statorWindingTemperature"), QStringLiteral("materials.statorWindingTemperature")},
                 {"Tpm", p("rotorMagnetTemperature"), QStringLiteral("materials.rotorMagnetTemperature")},
                 {"conductormaterial", p("rotorConductorMaterial"), QStringLiteral("materials.conductormaterial")},
                 {"Tcon", p("rotorConductorTemperature"), QStringLiteral("materials.rotorConductorTemperature")}};

    // Walks frame.subdomains, which the initializer list has already filled, and adds the regions,
    // the ring radii and the mesh settings.
    takeRegions(d);
}

// Each reason is logged, but only the first is kept in m_error, so a failed close after a failed
// write does not hide the cause. The result is false so that callers can return it directly.
bool MatModelExporter::fail(const QString &reason)
{
    if (m_error.isEmpty())
        m_error = reason;
    qCritical().noquote() << reason;
    return false;
}

// Takes ownership of var and frees it whether or not the write succeeds; callers must not use it
// afterwards. A null var is accepted and reported, so the result of a create call can be passed in
// unchecked. The name serves the messages only.
bool MatModelExporter::write(mat_t *mat, matvar_t *var, const char *name)
{
    if (!var)
        return fail(tr("Can't create the variable %1").arg(QLatin1String(name)));
    const MatVarPtr owned(var);
    if (Mat_VarWrite(mat, var, MAT_COMPRESSION_NONE) != 0)
        return fail(tr("Can't write the variable %1").arg(QLatin1String(name)));
    return true;
}

bool MatModelExporter::writeStruct(mat_t *mat, const char *name, const QVector<Field> &fields)
{
    // All values get an owner before anything can fail, so an early return frees those not yet
    // handed to the struct.
    std::vector<MatVarPtr> values;
    values.reserve(size_t(fields.size()));
    for (const Field &field : fields)
        values.emplace_back(field.value);
    size_t dims[2] = {1, 1};
    // The struct starts without fields; the loop adds them one by one, in the order of the list.
    MatVarPtr st(Mat_VarCreateStruct2(name, 2, dims, nullptr));
    if (!st)
        return fail(QStringLiteral("Can't create struct %1").arg(QLatin1String(name)));
    for (int i = 0; i < fields.size(); ++i) {
        const Field &field = fields.at(i);
        // The field is added before its value is checked, so a value that is skipped below still
        // leaves its name in the struct.
        if (Mat_VarAddStructField(st.get(), field.name) != 0)
            return fail(tr("Can't add the field %1 to %2").arg(QLatin1String(field.name), QLatin1String(name)));
        if (!values[size_t(i)]) {
            if (field.logName.isEmpty())
                return fail(tr("Can't create the field %1 of %2").arg(QLatin1String(field.name), QLatin1String(name)));
            qCritical().noquote() << QStringLiteral("Can't create variable for %1").arg(field.logName);
            continue;
        }
        if (!setStructField(st.get(), field.name, values[size_t(i)].release()))
            return fail(tr("Can't set the field %1 of %2").arg(QLatin1String(field.name), QLatin1String(name)));
    }
    return write(mat, st.release(), name);
}

// Turns the model's values into MAT variables and passes them to the overload above, which takes
// ownership and decides what a null one means.
bool MatModelExporter::writeStruct(mat_t *mat, const char *name, const QVector<Value> &values)
{
    QVector<Field> fields;
    fields.reserve(values.size());
    for (const Value &v : values) {
        if (v.isMatrix)
            fields.append(Field(v.name, matDoubleMatrix(nullptr, v.rows, v.columns, v.matrix), v.logName));
        else
            fields.append(Field(v.name, v.value, v.logName));
    }
    return writeStruct(mat, name, fields);
}

bool MatModelExporter::writeMatGeometry(mat_t *mat)
{
    return writeStruct(mat, "Geometry", m_model->geometry);
}

bool MatModelExporter::writeMatWinding(mat_t *mat)
{
    return writeStruct(mat, "Winding", m_model->winding);
}

bool MatModelExporter::writeMatMaterials(mat_t *mat)
{
    return writeStruct(mat, "Materials", m_model->materials);
}

// Relies on m_meshMissing, which writeMatMesh sets, so it must run after that method. A missing
// mesh does not fail the export; its reason goes into "Error", from the mesh errors, else the
// geometry errors, else a fixed sentence.
bool MatModelExporter::writeMatError(mat_t *mat)
{
    QString text = m_model->errorText;
    if (m_meshMissing) {
        QString why = m_model->meshErrorsText;
        if (why.isEmpty())
            why = m_model->geometryErrorsText;
        if (why.isEmpty())
            why = QStringLiteral("The mesh is not built");
        // A reason already contained in the text is not repeated. Otherwise text "A" and reason
        // "B" give "A", a line break and "B".
        if (!text.contains(why))
            text = text.isEmpty() ? why : text + QLatin1Char('\n') + why;
    }
    return write(mat, matText(text, "Error"), "Error");
}

// Writes the same seven names as the full form but no model data: six structs without fields,
// "MaterialTypes" among them, and an empty "Error". The order must match the first list in
// readsBack.
bool MatModelExporter::writeProtectedForm(mat_t *mat)
{
    for (const char *name : {"Geometry", "Winding", "Mesh", "Materials", "MaterialTypes", "SubdomainProperties"}) {
        size_t dims[2] = {1, 1};
        if (!write(mat, Mat_VarCreateStruct2(name, 2, dims, nullptr), name))
            return false;
    }
    return write(mat, matText(QString(), "Error"), "Error");
}

// Compares the names and their order, not the values. Both lists repeat the write order of
// exportToMat and writeProtectedForm, so a variable added or moved there must be changed here too,
// or every export of that form fails.
bool MatModelExporter::readsBack(const QString &path) const
{
    const QStringList expected = m_model->isProtected
        ? QStringList{"Geometry", "Winding", "Mesh", "Materials", "MaterialTypes", "SubdomainProperties", "Error"}
        : QStringList{"Geometry", "Winding", "MaterialTypes", "SubdomainProperties", "Mesh", "Materials", "Error"};
    mat_t *mat = Mat_Open(QFile::encodeName(QDir::toNativeSeparators(path)).constData(), MAT_ACC_RDONLY);
    if (!mat)
        return false;
    QStringList names;
    // Reading ends at the first variable that cannot be read. If that is "Mesh" in the full form,
    // only four of the seven names are collected and the comparison fails.
    while (matvar_t *var = Mat_VarReadNext(mat)) {
        names << QString::fromLatin1(var->name ? var->name : "");
        Mat_VarFree(var);
    }
    Mat_Close(mat);
    return names == expected;
}

bool MatModelExporter::exportToMat(const QString &fileName)
{
    m_error.clear();
    const QFileInfo target(fileName);
    // No folder is made on the way: a mistyped path is an error, not a new
    // tree of folders.
    if (!QFileInfo(target.absolutePath()).isDir())
        return fail(QStringLiteral("Can't create file %1").arg(fileName));

    // The new file grows beside the old one and replaces it only when complete.
    QTemporaryFile temporary(target.absoluteFilePath() + QStringLiteral(".XXXXXX"));
    // The part is not deleted by the QTemporaryFile object, so each failure return after the open
    // removes it by name.
    temporary.setAutoRemove(false);
    if (!temporary.open())
        return fail(QStringLiteral("Can't create file %1").arg(fileName));
    const QString part = temporary.fileName();
    // The object only reserves a unique name; it is closed so that the MAT library can create the
    // file under that path.
    temporary.close();
    // QTemporaryFile makes its file accessible to the owner only, and the rename would carry that
    // over to the target. The part therefore takes the permissions of the file it replaces, or
    // owner read and write and read for the others when the target is new.
    QFile::setPermissions(part, target.exists() ? QFile::permissions(target.absoluteFilePath())
                                                : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                      | QFile::ReadOther);

    mat_t *mat = Mat_CreateVer(QFile::encodeName(QDir::toNativeSeparators(part)).constData(), nullptr, MAT_FT_MAT5);
    if (!mat) {
        QFile::remove(part);
        return fail(QStringLiteral("Can't create file %1").arg(fileName));
    }

    // The mesh's tables are made here, off the document's thread.
    if (m_model->mesh) {
        m_model->tables = meshTables(*m_model->mesh);
        // The mesh is let go once its tables exist. A second export with the same object skips
        // this block and uses the tables already made.
        m_model->mesh.reset();
    }
    // The first writer that fails stops the rest. The order matters twice: writeMatMesh must come
    // before writeMatError, and readsBack expects exactly this sequence.
    bool ok = m_model->isProtected
        ? writeProtectedForm(mat)
        : writeMatGeometry(mat) && writeMatWinding(mat) && writeMatMesh(mat) && writeMatMaterials(mat)
            && writeMatError(mat);
    // The file is closed even after a failed write, and before it is read back, renamed or
    // removed.
    if (Mat_Close(mat) != 0)
        ok = fail(tr("Can't close the file %1").arg(part));
    // The library does not notice every failed write (a full disk, a file
    // size limit): the file is read back before it replaces the old one.
    if (ok && !readsBack(part))
        ok = fail(tr("Can't write the file %1 completely").arg(fileName));
    if (!ok) {
        QFile::remove(part);
        return false;
    }
    // The part lies in the target's own folder, so this is a rename within one directory. Up to
    // here the old file has not been touched, and each earlier failure leaves it as it was.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        QFile::remove(part);
        return fail(tr("Can't replace the file %1").arg(fileName));
    }
    return true;
}
