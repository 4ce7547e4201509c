// The region and mesh variables of the MAT model file: "MaterialTypes",
// "SubdomainProperties" and "Mesh", from the document's mesh and the region
// every triangle lies in.
#include "exchange/matmodelexporter.h"
#include "exchange/matmodelexportmodel.h"

#include "core/document.h"
#include "exchange/matvariable.h"
#include "geometry/geometryutils.h"
#include "geometry/pathitemfunctions.h"
#include "geometry/subdomain.h"
#include "materials/magnetmaterial.h"
#include "materials/windingmaterial.h"
#include "mesh/meshregions.h"
#include "mesh/meshtables.h"
#include "winding/winding.h"

#include <QDebug>
#include <QHash>
#include <QLineF>

#include <algorithm>
#include <cmath>

namespace {
// The region numbers of the fourth row of "t".  The parent programs find a
// triangle's material type and properties at that (1-based) entry of
// "MaterialTypes" and "SubdomainProperties".  The two leading entries are the
// halves of the air gap, both of the general type; the subdomains that hold
// triangles follow, the rotor's and then the stator's, each side by ascending
// id.
constexpr int NoRegion = 0;
constexpr int RotorAirgapRegion = 1;
constexpr int StatorAirgapRegion = 2;
constexpr int FirstSubdomainRegion = 3;

// The half of the air gap that holds the triangle, by the ring its centroid
// lies in.
int airgapRegion(const MeshRegionFrame &frame, const MeshTables &tables, const MeshElement &element)
{
    switch (regionAt(frame, triangleCentroid(tables, element.vertices))) {
    case Subdomain::Stator:
    case Subdomain::StatorAirgap:
        return StatorAirgapRegion;
    case Subdomain::Rotor:
    case Subdomain::RotorAirgap:
        return RotorAirgapRegion;
    default:
        return NoRegion;
    }
}

// The texts of the file, as the parent programs compare them.
QString typeName(int type)
{
    static const char *const names[] = {"Not assigned", "General", "Iron", "Magnet", "Winding", "Conductor"};
    return type >= 0 && type <= 5 ? QLatin1String(names[type]) : QStringLiteral("Unknown type material");
}

int typeOf(const Subdomain *s)
{
    return s && s->material() ? s->material()->type() : AbstractMaterial::EmptyType;
}

QString magnetizationName(Magnet::Magnetization m)
{
    switch (m) {
    case Magnet::Magnetization::Radial:
        return QStringLiteral("Radial");
    case Magnet::Magnetization::Parallel:
        return QStringLiteral("Parallel");
    default:
        return QStringLiteral("UnknownMagnetization");
    }
}

QString directionName(Magnet::Direction d)
{
    switch (d) {
    case Magnet::Direction::From:
        return QStringLiteral("From");
    case Magnet::Direction::Toward:
        return QStringLiteral("Toward");
    case Magnet::Direction::CW:
        return QStringLiteral("Clockwise");
    case Magnet::Direction::CCW:
        return QStringLiteral("Counter-clockwise");
    default:
        return QStringLiteral("UnknownDirect");
    }
}

using Region = MatModelExporter::Model::Region;

// The winding regions of the stator list in slot order: by the clockwise
// angle of their centroids, then by layer; regions at one key all stay.
QList<const Subdomain *> slotOrder(const QList<Subdomain *> &stator, const QHash<const Subdomain *, Region> &regions)
{
    struct Key
    {
        double angle;
        int layer;
        int id;
        const Subdomain *region;
    };
    QVector<Key> keys;
    for (const Subdomain *s : stator) {
        const Region r = regions.value(s);
        if (r.slotKey)
            keys.append({r.slotAngle, r.layer, r.id, s});
    }
    std::sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) {
        if (a.angle != b.angle)
            return a.angle < b.angle;
        if (a.layer != b.layer)
            return a.layer < b.layer;
        return a.id < b.id;
    });
    QList<const Subdomain *> order;
    for (const Key &k : keys)
        order.append(k.region);
    return order;
}

// "p": the vertices' coordinates, two per vertex, in vertex order.
QVector<double> pointTable(const MeshTables &tables)
{
    const int count = tables.points.size();
    QVector<double> p(2 * count);
    for (int k = 0; k < count; ++k) {
        p[2 * k] = snapToZero(tables.points.at(k).x());
        p[2 * k + 1] = snapToZero(tables.points.at(k).y());
    }
    return p;
}

// "e": seven numbers per constrained edge, its 1-based vertex numbers and
// zeros; the edges between two vertices of level 1 are left out.
QVector<double> edgeTable(const MeshTables &tables)
{
    QVector<double> e;
    for (const QPair<int, int> &edge : tables.constrainedEdges) {
        if (tables.levels.at(edge.first) == 1 && tables.levels.at(edge.second) == 1)
            continue;
        e << edge.first + 1 << edge.second + 1 << 0 << 0 << 0 << 0 << 0;
    }
    return e;
}

// The 1-based numbers, ascending, of the vertices on the circle of the radius.
QVector<double> ringVertices(const MeshTables &tables, double radius)
{
    QVector<double> list;
    for (int k = 0; k < tables.points.size(); ++k) {
        const QPointF &v = tables.points.at(k);
        if (std::abs(radius * radius - (v.x() * v.x() + v.y() * v.y())) <= 1e-5)
            list << k + 1;
    }
    return list;
}

// The table as a matrix of the rows, column after column, for a field of
// "Mesh".
matvar_t *meshMatrix(const QVector<double> &values, size_t rows)
{
    return matDoubleMatrix(nullptr, rows, size_t(values.size()) / rows, values);
}
} // namespace

// The mesh as the file lists it: its tables, the subdomain of every triangle
// and the numbers of the subdomains' regions.
struct MatModelExporter::MatMesh
{
    explicit MatMesh(const Model &model)
        : tables(model.tables)
        , frame(model.frame)
        , elements(meshElementSubdomains(model.frame, model.tables))
        , rotor(distinctSubdomainsOfScope(elements, Subdomain::Rotor))
        , stator(distinctSubdomainsOfScope(elements, Subdomain::Stator))
    {
        int number = FirstSubdomainRegion;
        for (const QList<Subdomain *> &side : {rotor, stator})
            for (const Subdomain *s : side)
                numbers.insert(s, number++);
    }

    // The region number of the triangle.
    int regionOf(const MeshElement &e) const
    {
        if (!e.subdomain)
            return NoRegion;
        switch (e.subdomain->scope()) {
        case Subdomain::Rotor:
        case Subdomain::Stator:
            return numbers.value(e.subdomain, NoRegion);
        case Subdomain::Airgap:
            return airgapRegion(frame, tables, e);
        case Subdomain::StatorAirgap:
            return StatorAirgapRegion;
        case Subdomain::RotorAirgap:
            return RotorAirgapRegion;
        default:
            return NoRegion;
        }
    }

    // "t": the triangle's 1-based vertex numbers and its region number, four
    // per triangle, in element order.
    QVector<double> triangleTable() const
    {
        QVector<double> t(4 * elements.size());
        for (int k = 0; k < elements.size(); ++k) {
            const MeshElement &e = elements.at(k);
            for (int i = 0; i < 3; ++i)
                t[4 * k + i] = e.vertices[i] + 1;
            t[4 * k + 3] = regionOf(e);
        }
        return t;
    }

    const MeshTables &tables;
    const MeshRegionFrame &frame;
    const QVector<MeshElement> elements;
    // The subdomains that hold triangles, by ascending id.
    const QList<Subdomain *> rotor;
    const QList<Subdomain *> stator;
    // The region number of every subdomain of the lists.
    QHash<const Subdomain *, int> numbers;
};

void MatModelExporter::Model::takeRegions(const Document &d)
{
    windingLayers = d.winding()->numberLayers();
    const bool periodicPoles = d.boundaryCondition() == Document::Periodic && d.rotorNumberPolePairs() >= 1;
    for (const QSharedPointer<Subdomain> &region : qAsConst(frame.subdomains)) {
        const Subdomain *s = region.data();
        if (s->scope() != Subdomain::Rotor && s->scope() != Subdomain::Stator)
            continue;
        Region r;
        r.type = typeOf(s);
        r.position = s->scope() == Subdomain::Rotor ? QStringLiteral("rotor") : QStringLiteral("stator");
        const AbstractMaterial *material = s->material().data();
        if (const auto *magnet = dynamic_cast<const MagnetMaterial *>(material)) {
            r.magnetization = magnetizationName(magnet->magnetization);
            if (magnet->magnetization == Magnet::Magnetization::Radial) {
                r.direction = directionName(magnet->direction);
                r.centerX = magnet->center.x();
                r.centerY = magnet->center.y();
            } else if (magnet->magnetization == Magnet::Magnetization::Parallel) {
                r.angle = magnet->effectiveAngle();
                if (periodicPoles)
                    r.angle = normalizeAngle(180.0 / d.rotorNumberPolePairs() * 0.5 + r.angle);
            }
        } else if (const auto *winding = dynamic_cast<const WindingMaterial *>(material)) {
            r.windingMaterial = true;
            r.layer = winding->layer;
        }
        if (s->scope() == Subdomain::Stator && r.type == AbstractMaterial::WindingType) {
            r.slotKey = true;
            const double angle = normalizeAngle(-lineAngle(QLineF(QPointF(0, 0), pathItemCentroid(s))));
            // Angles equal to a millionth of a degree are one slot position.
            r.slotAngle = std::round(angle * 1e6) / 1e6;
            r.id = s->id();
        }
        regions.insert(s, r);
    }

    // The sliding-band rings lie L / 2 whole layers into the air gap, from
    // the rotor's side and from the stator's.
    const int L = d.airgapNumberLayers();
    const bool inner = d.machineType() == Document::MachineType::InnerRotor;
    const double offset = (L >= 1 ? L / 2 : 0) * (L >= 1 ? d.airgap() / L : 0.0);
    rotorRing = inner ? d.rotorOuterDiameter() / 2.0 + offset : d.rotorInnerDiameter() / 2.0 - offset;
    statorRing = inner ? d.statorInnerDiameter() / 2.0 - offset : d.statorOuterDiameter() / 2.0 + offset;
    meshSettings = {{"nAirGapLayers", L, QStringLiteral("airgapNumberLayers")},
                    {"nSlices", d.airgapMeshSlices(), QStringLiteral("airgapMeshSlices")},
                    {"perbndcnd", d.property("boundaryCondition"), QStringLiteral("boundaryCondition")}};
    meshModified = d.isMeshModified();
}

bool MatModelExporter::writeMatMesh(mat_t *mat)
{
    const MatMesh mesh(*m_model);
    m_meshMissing = mesh.tables.triangles.isEmpty();
    return writeMaterialTypes(mat, mesh) && writeSubdomainProperties(mat, mesh) && writeMesh(mat, mesh);
}

bool MatModelExporter::writeMaterialTypes(mat_t *mat, const MatMesh &mesh)
{
    QStringList texts{typeName(AbstractMaterial::GeneralType), typeName(AbstractMaterial::GeneralType)};
    for (const QList<Subdomain *> &side : {mesh.rotor, mesh.stator})
        for (const Subdomain *s : side)
            texts << typeName(m_model->regions.value(s).type);
    size_t dims[2] = {1, size_t(texts.size())};
    MatVarPtr cell(Mat_VarCreate("MaterialTypes", MAT_C_CELL, MAT_T_CELL, 2, dims, nullptr, 0));
    if (!cell)
        return fail(QStringLiteral("Can't create array MaterialTypes"));
    for (int j = 0; j < texts.size(); ++j) {
        matvar_t *text = matText(texts.at(j));
        if (!text)
            return fail(tr("Can't create the text %1 of MaterialTypes").arg(texts.at(j)));
        Mat_VarSetCell(cell.get(), j, text);
        if (Mat_VarGetCell(cell.get(), j) != text) {
            Mat_VarFree(text);
            return fail(tr("Can't set cell %1 of MaterialTypes").arg(j + 1));
        }
    }
    return write(mat, cell.release(), "MaterialTypes");
}

bool MatModelExporter::writeSubdomainProperties(mat_t *mat, const MatMesh &mesh)
{
    QVector<Region> records(FirstSubdomainRegion - 1);
    records[RotorAirgapRegion - 1].position = QStringLiteral("rotor");
    records[StatorAirgapRegion - 1].position = QStringLiteral("stator");
    QVector<int> slotNumbers(FirstSubdomainRegion - 1);
    const QList<const Subdomain *> windings = slotOrder(mesh.stator, m_model->regions);
    const int layers = m_model->windingLayers;
    for (const QList<Subdomain *> &side : {mesh.rotor, mesh.stator}) {
        for (const Subdomain *s : side) {
            const Region r = m_model->regions.value(s);
            records.append(r);
            int slot = 0;
            if (r.windingMaterial) {
                const int position = windings.indexOf(s);
                slot = layers == 1 ? position + 1 : position / std::max(1, layers) + 1;
            }
            slotNumbers.append(slot);
        }
    }

    const char *fields[] = {"magnetization", "center_x", "center_y", "direction", "angle",
                            "layer",         "slot",     "position", nullptr};
    size_t dims[2] = {1, size_t(records.size())};
    MatVarPtr array(Mat_VarCreateStruct2("SubdomainProperties", 2, dims, fields));
    if (!array)
        return fail(QStringLiteral("Can't create array varSubdomainProperties"));
    for (int j = 0; j < records.size(); ++j) {
        const Region &r = records.at(j);
        const QVariant values[] = {r.magnetization, r.centerX, r.centerY, r.direction,
                                   r.angle,         r.layer,   slotNumbers.at(j), r.position};
        for (size_t f = 0; f < 8; ++f) {
            matvar_t *value = matVariableFromVariant(values[f]);
            if (!value)
                return fail(tr("Can't create the field %1 of SubdomainProperties").arg(QLatin1String(fields[f])));
            if (!setStructField(array.get(), fields[f], value, size_t(j)))
                return fail(tr("Can't set the field %1 of SubdomainProperties").arg(QLatin1String(fields[f])));
        }
    }
    return write(mat, array.release(), "SubdomainProperties");
}

bool MatModelExporter::writeMesh(mat_t *mat, const MatMesh &mesh)
{
    const Model &m = *m_model;
    // The tables fail the write when they cannot be made; the settings are
    // left empty (logged).
    QVector<Field> fields;
    for (const Value &v : m.meshSettings)
        fields.append(Field(v.name, v.value, v.logName));
    fields += QVector<Field>{{"p", meshMatrix(pointTable(mesh.tables), 2)},
                             {"t", meshMatrix(mesh.triangleTable(), 4)},
                             {"e", meshMatrix(edgeTable(mesh.tables), 7)},
                             {"ipslid_rotor", meshMatrix(ringVertices(mesh.tables, m.rotorRing), 1)},
                             {"ipslid_stator", meshMatrix(ringVertices(mesh.tables, m.statorRing), 1)},
                             {"modified", m.meshModified, QStringLiteral("geometryModified")}};
    return writeStruct(mat, "Mesh", fields);
}
