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
} // namespace

bool MatModelExporter::writeMatMesh(mat_t *mat)
{
    const Document &d = m_document;
    const MeshTables tables = meshTables(d.cdt());
    m_meshMissing = tables.triangles.isEmpty();
    const QVector<MeshElement> elements = meshElementSubdomains(d, tables);
    const QList<Subdomain *> rotorList = distinctSubdomainsOfScope(elements, Subdomain::Rotor);
    const QList<Subdomain *> statorList = distinctSubdomainsOfScope(elements, Subdomain::Stator);
    const int R = rotorList.size();
    const int S = statorList.size();
    const int N = 2 + R + S;

    // "MaterialTypes"
    {
        QStringList texts{typeName(AbstractMaterial::GeneralType), typeName(AbstractMaterial::GeneralType)};
        for (const QList<Subdomain *> &list : {rotorList, statorList})
            for (const Subdomain *s : list)
                texts << typeName(typeOf(s));
        size_t dims[2] = {1, size_t(N)};
        MatVarPtr cell(Mat_VarCreate("MaterialTypes", MAT_C_CELL, MAT_T_CELL, 2, dims, nullptr, 0));
        if (!cell)
            return fail(QStringLiteral("Can't create array MaterialTypes"));
        for (int j = 0; j < N; ++j) {
            matvar_t *text = matText(texts.at(j));
            if (!text)
                return fail(tr("Can't create the text %1 of MaterialTypes").arg(texts.at(j)));
            Mat_VarSetCell(cell.get(), j, text);
            if (Mat_VarGetCell(cell.get(), j) != text) {
                Mat_VarFree(text);
                return fail(tr("Can't set cell %1 of MaterialTypes").arg(j + 1));
            }
        }
        if (!write(mat, cell.release(), "MaterialTypes"))
            return false;
    }

    // "SubdomainProperties"
    {
        const int layers = d.winding()->numberLayers();
        const QList<const Subdomain *> order = slotOrder(statorList);
        QVector<PropertyRecord> records(2);
        records[0].position = QStringLiteral("rotor");
        records[1].position = QStringLiteral("stator");
        for (const QList<Subdomain *> &list : {rotorList, statorList}) {
            for (const Subdomain *s : list) {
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
                    r.layer = winding->layer;
                    const int position = order.indexOf(s);
                    r.slot = layers == 1 ? position + 1 : position / std::max(1, layers) + 1;
                }
                records.append(r);
            }
        }
        const char *fields[] = {"magnetization", "center_x", "center_y", "direction", "angle",
                                "layer",         "slot",     "position", nullptr};
        size_t dims[2] = {1, size_t(N)};
        MatVarPtr array(Mat_VarCreateStruct2("SubdomainProperties", 2, dims, fields));
        if (!array)
            return fail(QStringLiteral("Can't create array varSubdomainProperties"));
        for (int j = 0; j < N; ++j) {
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
        if (!write(mat, array.release(), "SubdomainProperties"))
            return false;
    }

    // "Mesh"
    QHash<const Subdomain *, int> rotorNumber, statorNumber;
    for (int i = 0; i < R; ++i)
        rotorNumber.insert(rotorList.at(i), 3 + i);
    for (int i = 0; i < S; ++i)
        statorNumber.insert(statorList.at(i), R + 3 + i);
    const int Nv = tables.points.size();
    const int Nt = elements.size();
    QVector<double> p(2 * Nv);
    for (int k = 0; k < Nv; ++k) {
        p[2 * k] = snapToZero(tables.points.at(k).x());
        p[2 * k + 1] = snapToZero(tables.points.at(k).y());
    }
    QVector<double> t(4 * Nt);
    for (int k = 0; k < Nt; ++k) {
        const MeshElement &e = elements.at(k);
        for (int i = 0; i < 3; ++i)
            t[4 * k + i] = e.vertices[i] + 1;
        int region = 0;
        if (e.subdomain) {
            switch (e.subdomain->scope()) {
            case Subdomain::Rotor:
                region = rotorNumber.value(e.subdomain);
                break;
            case Subdomain::Stator:
                region = statorNumber.value(e.subdomain);
                break;
            case Subdomain::Airgap: {
                const int ring = regionAt(d, triangleCentroid(tables, e.vertices));
                region = ring == Subdomain::Stator || ring == Subdomain::StatorAirgap ? 2
                    : ring == Subdomain::Rotor || ring == Subdomain::RotorAirgap       ? 1
                                                                                       : 0;
                break;
            }
            case Subdomain::StatorAirgap:
                region = 2;
                break;
            case Subdomain::RotorAirgap:
                region = 1;
                break;
            default:
                break;
            }
        }
        t[4 * k + 3] = region;
    }
    QVector<double> e;
    for (const QPair<int, int> &edge : tables.constrainedEdges) {
        if (tables.levels.at(edge.first) == 1 && tables.levels.at(edge.second) == 1)
            continue;
        e << edge.first + 1 << edge.second + 1 << 0 << 0 << 0 << 0 << 0;
    }
    const int L = d.airgapNumberLayers();
    const bool inner = d.machineType() == Document::MachineType::InnerRotor;
    const double gap = d.airgap();
    const double offset = (L >= 1 ? L / 2 : 0) * (L >= 1 ? gap / L : 0.0);
    const double rotorRing = inner ? d.rotorOuterDiameter() / 2.0 + offset : d.rotorInnerDiameter() / 2.0 - offset;
    const double statorRing = inner ? d.statorInnerDiameter() / 2.0 - offset : d.statorOuterDiameter() / 2.0 + offset;
    auto ringList = [&tables](double radius) {
        QVector<double> list;
        for (int k = 0; k < tables.points.size(); ++k) {
            const QPointF &v = tables.points.at(k);
            if (std::abs(radius * radius - (v.x() * v.x() + v.y() * v.y())) <= 1e-5)
                list << k + 1;
        }
        return list;
    };
    const QVector<double> ipslidRotor = ringList(rotorRing);
    const QVector<double> ipslidStator = ringList(statorRing);

    // The tables fail the write when they cannot be made; the settings are
    // left empty (logged).
    return writeStruct(
        mat, "Mesh",
        {{"nAirGapLayers", L, QStringLiteral("airgapNumberLayers")},
         {"nSlices", d.airgapMeshSlices(), QStringLiteral("airgapMeshSlices")},
         {"perbndcnd", d.property("boundaryCondition"), QStringLiteral("boundaryCondition")},
         {"p", matDoubleMatrix(nullptr, 2, size_t(Nv), p)},
         {"t", matDoubleMatrix(nullptr, 4, size_t(Nt), t)},
         {"e", matDoubleMatrix(nullptr, 7, size_t(e.size() / 7), e)},
         {"ipslid_rotor", matDoubleMatrix(nullptr, 1, size_t(ipslidRotor.size()), ipslidRotor)},
         {"ipslid_stator", matDoubleMatrix(nullptr, 1, size_t(ipslidStator.size()), ipslidStator)},
         {"modified", d.isMeshModified(), QStringLiteral("geometryModified")}});
}
