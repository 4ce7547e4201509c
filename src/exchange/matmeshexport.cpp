// The region and mesh variables of the MAT model file: "MaterialTypes",
// "SubdomainProperties" and "Mesh", from the document's mesh and the region
// every triangle lies in.
#include "exchange/matmodelexporter.h"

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
int airgapRegion(const Document &document, const MeshTables &tables, const MeshElement &element)
{
    switch (regionAt(document, triangleCentroid(tables, element.vertices))) {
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

struct PropertyRecord
{
    const Subdomain *subdomain = nullptr;
    QString magnetization;
    QString direction;
    double centerX = 0;
    double centerY = 0;
    double angle = 0;
    int layer = 0;
    int slot = 0;
    QString position;
};

// The winding regions of the stator list in slot order: by the clockwise
// angle of their centroids, then by layer; regions at one key all stay.
QList<const Subdomain *> slotOrder(const QList<Subdomain *> &stator)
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
        if (typeOf(s) != AbstractMaterial::WindingType)
            continue;
        const double angle = normalizeAngle(-lineAngle(QLineF(QPointF(0, 0), pathItemCentroid(s))));
        const auto *winding = dynamic_cast<const WindingMaterial *>(s->material().data());
        // Angles equal to a millionth of a degree are one slot position.
        keys.append({std::round(angle * 1e6) / 1e6, winding ? winding->layer : 0, s->id(), s});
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

// The record of a rotor or stator subdomain: the magnetization of a magnet,
// the layer and slot of a winding (the stator's windings in slot order).
PropertyRecord subdomainRecord(const Document &d, const Subdomain *s, const QList<const Subdomain *> &windings)
{
    PropertyRecord r;
    r.subdomain = s;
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
            if (d.boundaryCondition() == Document::Periodic && d.rotorNumberPolePairs() >= 1)
                r.angle = normalizeAngle(180.0 / d.rotorNumberPolePairs() * 0.5 + r.angle);
        }
    } else if (const auto *winding = dynamic_cast<const WindingMaterial *>(material)) {
        const int layers = d.winding()->numberLayers();
        r.layer = winding->layer;
        const int position = windings.indexOf(s);
        r.slot = layers == 1 ? position + 1 : position / std::max(1, layers) + 1;
    }
    return r;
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
    explicit MatMesh(const Document &document)
        : tables(meshTables(document.cdt()))
        , elements(meshElementSubdomains(document, tables))
        , rotor(distinctSubdomainsOfScope(elements, Subdomain::Rotor))
        , stator(distinctSubdomainsOfScope(elements, Subdomain::Stator))
    {
        int number = FirstSubdomainRegion;
        for (const QList<Subdomain *> &side : {rotor, stator})
            for (const Subdomain *s : side)
                numbers.insert(s, number++);
    }

    // The region number of the triangle.
    int regionOf(const Document &document, const MeshElement &e) const
    {
        if (!e.subdomain)
            return NoRegion;
        switch (e.subdomain->scope()) {
        case Subdomain::Rotor:
        case Subdomain::Stator:
            return numbers.value(e.subdomain, NoRegion);
        case Subdomain::Airgap:
            return airgapRegion(document, tables, e);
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
    QVector<double> triangleTable(const Document &document) const
    {
        QVector<double> t(4 * elements.size());
        for (int k = 0; k < elements.size(); ++k) {
            const MeshElement &e = elements.at(k);
            for (int i = 0; i < 3; ++i)
                t[4 * k + i] = e.vertices[i] + 1;
            t[4 * k + 3] = regionOf(document, e);
        }
        return t;
    }

    const MeshTables tables;
    const QVector<MeshElement> elements;
    // The subdomains that hold triangles, by ascending id.
    const QList<Subdomain *> rotor;
    const QList<Subdomain *> stator;
    // The region number of every subdomain of the lists.
    QHash<const Subdomain *, int> numbers;
};

bool MatModelExporter::writeMatMesh(mat_t *mat)
{
    const MatMesh mesh(m_document);
    m_meshMissing = mesh.tables.triangles.isEmpty();
    return writeMaterialTypes(mat, mesh) && writeSubdomainProperties(mat, mesh) && writeMesh(mat, mesh);
}

bool MatModelExporter::writeMaterialTypes(mat_t *mat, const MatMesh &mesh)
{
    QStringList texts{typeName(AbstractMaterial::GeneralType), typeName(AbstractMaterial::GeneralType)};
    for (const QList<Subdomain *> &side : {mesh.rotor, mesh.stator})
        for (const Subdomain *s : side)
            texts << typeName(typeOf(s));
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
    QVector<PropertyRecord> records(FirstSubdomainRegion - 1);
    records[RotorAirgapRegion - 1].position = QStringLiteral("rotor");
    records[StatorAirgapRegion - 1].position = QStringLiteral("stator");
    const QList<const Subdomain *> windings = slotOrder(mesh.stator);
    for (const QList<Subdomain *> &side : {mesh.rotor, mesh.stator})
        for (const Subdomain *s : side)
            records.append(subdomainRecord(m_document, s, windings));

    const char *fields[] = {"magnetization", "center_x", "center_y", "direction", "angle",
                            "layer",         "slot",     "position", nullptr};
    size_t dims[2] = {1, size_t(records.size())};
    MatVarPtr array(Mat_VarCreateStruct2("SubdomainProperties", 2, dims, fields));
    if (!array)
        return fail(QStringLiteral("Can't create array varSubdomainProperties"));
    for (int j = 0; j < records.size(); ++j) {
        const PropertyRecord &r = records.at(j);
        const QVariant values[] = {r.magnetization, r.centerX, r.centerY, r.direction,
                                   r.angle,         r.layer,   r.slot,    r.position};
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
    const Document &d = m_document;
    // The sliding-band rings lie L / 2 whole layers into the air gap, from
    // the rotor's side and from the stator's.
    const int L = d.airgapNumberLayers();
    const bool inner = d.machineType() == Document::MachineType::InnerRotor;
    const double offset = (L >= 1 ? L / 2 : 0) * (L >= 1 ? d.airgap() / L : 0.0);
    const double rotorRing = inner ? d.rotorOuterDiameter() / 2.0 + offset : d.rotorInnerDiameter() / 2.0 - offset;
    const double statorRing = inner ? d.statorInnerDiameter() / 2.0 - offset : d.statorOuterDiameter() / 2.0 + offset;

    // The tables fail the write when they cannot be made; the settings are
    // left empty (logged).
    return writeStruct(mat, "Mesh",
                       {{"nAirGapLayers", L, QStringLiteral("airgapNumberLayers")},
                        {"nSlices", d.airgapMeshSlices(), QStringLiteral("airgapMeshSlices")},
                        {"perbndcnd", d.property("boundaryCondition"), QStringLiteral("boundaryCondition")},
                        {"p", meshMatrix(pointTable(mesh.tables), 2)},
                        {"t", meshMatrix(mesh.triangleTable(d), 4)},
                        {"e", meshMatrix(edgeTable(mesh.tables), 7)},
                        {"ipslid_rotor", meshMatrix(ringVertices(mesh.tables, rotorRing), 1)},
                        {"ipslid_stator", meshMatrix(ringVertices(mesh.tables, statorRing), 1)},
                        {"modified", d.isMeshModified(), QStringLiteral("geometryModified")}});
}
