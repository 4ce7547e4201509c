// Import of the earlier analysis program's projects: the drawings of the rotor
// pole and the stator slot, their segment tables and region materials.

#include "exchange/legacymatimporter.h"

#include "base/modellimits.h"
#include "geometry/geometryutils.h"
#include "geometry/polarpoint.h"
#include "geometry/shapelistoperations.h"
#include "materials/generalmaterial.h"
#include "materials/ironmaterial.h"
#include "materials/magnetmaterial.h"
#include "materials/windingmaterial.h"

#include <QCoreApplication>
#include <QDebug>
#include <QtMath>

#include <cmath>

namespace {

bool isType(const QSharedPointer<AbstractMaterial> &material, AbstractMaterial::Type type)
{
    return material && material->type() == type;
}

// Drawing coordinates are stored in metres.
constexpr double kMillimetresPerUnit = 1000;

} // namespace

bool LegacyMatImporter::readRotorDrawing(matvar_t *drawing)
{
    const QString path = QStringLiteral("Simulation.DXFrotor");
    if (!m_reader.field(drawing, "geometry", path, false)) {
        if (m_reader.failed())
            return false;
        qWarning() << "No rotor geometry";
        return true;
    }
    int polePairs = 0;
    if (!m_reader.field(drawing, "materials", path) || !m_reader.field(drawing, "properties", path)
        || !m_reader.integer(m_reader.field(drawing, "nPolePairs", path), path + QStringLiteral(".nPolePairs"), &polePairs))
        return false;
    if (polePairs < 1)
        return fail(tr("\"%1.nPolePairs\" is %2 where at least one pole pair is expected").arg(path).arg(polePairs));
    m_project.rotor.polePairs = polePairs;
    return readDrawing(drawing, path, true, 90.0 - 180.0 / (2 * polePairs), &m_project.rotor);
}

bool LegacyMatImporter::readStatorDrawing(matvar_t *drawing)
{
    if (!m_project.statorDrawn)
        return true;
    const QString path = QStringLiteral("Simulation.DXFstator");
    if (!m_reader.field(drawing, "geometry", path) || !m_reader.field(drawing, "materials", path)
        || !m_reader.field(drawing, "properties", path))
        return false;
    const int slotCount = m_project.statorNumberSlots;
    if (slotCount < 1)
        return fail(tr("The stator drawing needs at least one slot"));
    return readDrawing(drawing, path, false, 90.0 - 180.0 / slotCount, &m_project.stator);
}

bool LegacyMatImporter::readDrawing(matvar_t *drawing, const QString &path, bool rotor, double a1,
                                    LegacyMatDrawing *result)
{
    QList<LegacySegment> segments;
    QVector<LegacyRegionMaterial> regions;
    if (!readSegmentTable(m_reader.field(drawing, "geometry", path), path + QStringLiteral(".geometry"), &segments)
        || !readRegionMaterials(m_reader.field(drawing, "materials", path), m_reader.field(drawing, "properties", path),
                                path, &regions))
        return false;

    // Each region's point lies beside the first segment that borders it.
    const int count = regions.size();
    MaterialPointList points;
    for (int k = 0; k < count; ++k)
        points << MaterialPoint{false, QPointF(0, 0), QSharedPointer<AbstractMaterial>()};
    // The region's material, given a point beside the segment when it has none yet.
    auto materialOf = [&](int region, const QPointF &side) {
        if (region < 1 || region > count)
            return QSharedPointer<AbstractMaterial>();
        MaterialPoint &point = points[region - 1];
        if (!point.material) {
            point.material = convertMaterial(regions[region - 1]);
            point.position = side;
            point.valid = true;
        }
        return point.material;
    };
    for (LegacySegment &segment : segments) {
        const QPair<QPointF, QPointF> sides = segmentSidePoints(segment, 0.01);
        segment.leftMaterial = materialOf(segment.leftRegion, sides.first);
        segment.rightMaterial = materialOf(segment.rightRegion, sides.second);
    }

    const bool windingBorder = !(m_project.numberLayers == 1
                                 || (m_project.numberLayers == 2
                                     && m_project.layersOrientation == Winding::LayersOrientation::UpperLower));
    const double borderTolerance = rotor ? 0.01 : 0.005;
    // Collected in table order, then made unique through an index: a long
    // table costs no more than its length.
    JsShapePtrList drawn;
    for (const LegacySegment &segment : qAsConst(segments)) {
        if (segment.kind == 2) {
            const double alpha = PolarPoint(segment.start).angle, beta = PolarPoint(segment.end).angle;
            const bool onFirstBorder = std::abs(a1 - alpha) <= borderTolerance && std::abs(a1 - beta) <= borderTolerance;
            const bool onAxis = std::abs(90 - alpha) <= borderTolerance && std::abs(90 - beta) <= borderTolerance;
            if (rotor) {
                const bool magnet = isType(segment.leftMaterial, AbstractMaterial::MagnetType)
                    || isType(segment.rightMaterial, AbstractMaterial::MagnetType);
                if ((onFirstBorder && !magnet) || onAxis)
                    continue;
            } else {
                const bool coil = isType(segment.leftMaterial, AbstractMaterial::WindingType)
                    || isType(segment.rightMaterial, AbstractMaterial::WindingType);
                if (onFirstBorder || (onAxis && !(coil && windingBorder)))
                    continue;
            }
            drawn.append(JsShapePtr(new JsLine(segment.start, segment.end)));
        } else {
            drawn.append(JsShapePtr(new JsArc(directionAngle(segment.center, segment.start),
                                              directionAngle(segment.center, segment.end), segment.radius,
                                              segment.center, true)));
        }
    }
    JsShapePtrList shapes;
    appendUniqueShapes(shapes, drawn);

    const PolarBounds bounds = shapesPolarBounds(shapes);
    result->outerDiameter = 2 * bounds.max.radius;
    result->innerDiameter = 2 * bounds.min.radius;
    snapShapesToSectorBorders(shapes, a1, 90, rotor ? 0.01 : 0.002);

    // Regions that name no material the studio knows, or that no segment
    // borders, give no point.
    for (const MaterialPoint &point : qAsConst(points))
        if (point.material)
            result->points << point;
    result->shapes = shapes;
    result->present = true;
    return true;
}

bool LegacyMatImporter::readSegmentTable(matvar_t *geometry, const QString &path, QList<LegacySegment> *segments)
{
    QVector<double> v;
    int columns = 0;
    if (geometry && geometry->rank == 2 && geometry->dims && geometry->dims[0] == 10
        && geometry->dims[1] > size_t(ModelLimits::kMaximumDrawingSegments))
        return fail(tr("\"%1\" has %2 segments; a drawing holds at most %3")
                        .arg(path)
                        .arg(qulonglong(geometry->dims[1]))
                        .arg(ModelLimits::kMaximumDrawingSegments));
    if (!m_reader.matrix(geometry, path, 10, &v, &columns))
        return false;
    for (int j = 0; j < columns; ++j) {
        const double *c = v.constData() + 10 * j;
        LegacySegment s;
        s.kind = roundHalfUp(c[0]);
        if (s.kind != 1 && s.kind != 2)
            return fail(tr("\"%1\" column %2 has the segment kind %3 where 1 (arc) or 2 (line) is expected")
                            .arg(path).arg(j + 1).arg(c[0]));
        s.start = QPointF(c[1], c[3]) * kMillimetresPerUnit;
        s.end = QPointF(c[2], c[4]) * kMillimetresPerUnit;
        s.leftRegion = std::abs(c[5]) < 1e9 ? roundHalfUp(c[5]) : 0;
        s.rightRegion = std::abs(c[6]) < 1e9 ? roundHalfUp(c[6]) : 0;
        if (s.kind == 1) {
            s.center = QPointF(c[7], c[8]) * kMillimetresPerUnit;
            s.radius = c[9] * kMillimetresPerUnit;
            if (!(s.radius > 0))
                return fail(tr("\"%1\" column %2 is an arc of radius %3").arg(path).arg(j + 1).arg(c[9]));
        }
        segments->append(s);
    }
    return true;
}

bool LegacyMatImporter::readRegionMaterials(matvar_t *materials, matvar_t *properties, const QString &path,
                                            QVector<LegacyRegionMaterial> *regions)
{
    const QString materialsPath = path + QStringLiteral(".materials");
    if (materials->class_type != MAT_C_CELL)
        return fail(tr("\"%1\" is not a cell array").arg(materialsPath));
    const size_t count = MatFieldReader::elementCount(materials);
    if (count > 0 && (materials->rank != 2 || (materials->dims[0] != 1 && materials->dims[1] != 1)))
        return fail(tr("\"%1\" is not a row of texts").arg(materialsPath));
    if (count > size_t(ModelLimits::kMaximumDrawingRegions))
        return fail(tr("\"%1\" names %2 regions; a drawing holds at most %3")
                        .arg(materialsPath)
                        .arg(qulonglong(count))
                        .arg(ModelLimits::kMaximumDrawingRegions));
    for (size_t k = 0; k < count; ++k) {
        LegacyRegionMaterial region;
        matvar_t *cell = m_reader.cell(materials, int(k), materialsPath);
        if (!cell || !m_reader.text(cell, QStringLiteral("%1{%2}").arg(materialsPath).arg(k + 1), &region.name))
            return false;
        regions->append(region);
    }

    const QString propertiesPath = path + QStringLiteral(".properties");
    const size_t elements = MatFieldReader::elementCount(properties);
    if (elements == 0)
        return true;
    if (properties->class_type != MAT_C_STRUCT)
        return fail(tr("\"%1\" is not a struct array").arg(propertiesPath));
    for (size_t i = 0; i < std::min(elements, count); ++i) {
        LegacyRegionMaterial &region = (*regions)[int(i)];
        const QString element = QStringLiteral("%1(%2)").arg(propertiesPath).arg(i + 1);
        auto present = [&](const char *name) -> matvar_t * {
            matvar_t *v = m_reader.field(properties, name, propertiesPath, false, i);
            return MatFieldReader::isEmpty(v) ? nullptr : v;
        };
        auto fieldPath = [&element](const char *name) { return element + QLatin1Char('.') + QLatin1String(name); };
        if (matvar_t *v = present("magnetization"))
            if (!m_reader.text(v, fieldPath("magnetization"), &region.magnetization))
                return false;
        if (matvar_t *v = present("direction"))
            if (!m_reader.text(v, fieldPath("direction"), &region.direction))
                return false;
        matvar_t *x = present("center_x"), *y = present("center_y");
        if (x && y) {
            // The centre of a radial magnetisation is a point of the
            // drawing: metres like the segment table.
            if (!m_reader.number(x, fieldPath("center_x"), &region.centerX)
                || !m_reader.number(y, fieldPath("center_y"), &region.centerY))
                return false;
            region.centerX *= kMillimetresPerUnit;
            region.centerY *= kMillimetresPerUnit;
        }
        if (matvar_t *v = present("angle"))
            if (!m_reader.number(v, fieldPath("angle"), &region.angle))
                return false;
        if (matvar_t *v = present("layer"))
            if (!m_reader.integer(v, fieldPath("layer"), &region.layer))
                return false;
    }
    return !m_reader.failed();
}

QSharedPointer<AbstractMaterial> LegacyMatImporter::convertMaterial(const LegacyRegionMaterial &region)
{
    if (region.name == QLatin1String("General"))
        return QSharedPointer<AbstractMaterial>(new GeneralMaterial);
    if (region.name == QLatin1String("Iron"))
        return QSharedPointer<AbstractMaterial>(new IronMaterial);
    if (region.name == QLatin1String("Winding"))
        return QSharedPointer<AbstractMaterial>(new WindingMaterial(region.layer));
    if (region.name != QLatin1String("Magnet"))
        return QSharedPointer<AbstractMaterial>();
    Magnet magnet;
    if (region.magnetization == QLatin1String("Radial"))
        magnet.magnetization = Magnet::Magnetization::Radial;
    else if (region.magnetization == QLatin1String("Parallel"))
        magnet.magnetization = Magnet::Magnetization::Parallel;
    else
        magnet.magnetization = Magnet::Magnetization::Unknown;
    magnet.setAngle(region.angle);
    magnet.center = QPointF(region.centerX, region.centerY);
    if (magnet.magnetization == Magnet::Magnetization::Radial) {
        if (region.direction == QLatin1String("From"))
            magnet.direction = Magnet::Direction::From;
        else if (region.direction == QLatin1String("Toward"))
            magnet.direction = Magnet::Direction::Toward;
        else if (region.direction == QLatin1String("CW") || region.direction == QLatin1String("Clockwise"))
            magnet.direction = Magnet::Direction::CW;
        else if (region.direction == QLatin1String("CCW"))
            magnet.direction = Magnet::Direction::CCW;
        else
            magnet.direction = Magnet::Direction::Unknown;
    }
    return QSharedPointer<AbstractMaterial>(new MagnetMaterial(magnet));
}

QPair<QPointF, QPointF> LegacyMatImporter::segmentSidePoints(const LegacySegment &segment, double unit)
{
    const double d = 3 * unit;
    if (segment.kind == 2) {
        const QPointF m = (segment.start + segment.end) / 2;
        const QPointF v = segment.end - segment.start;
        const double length = std::hypot(v.x(), v.y());
        if (!(length > 0))
            return qMakePair(m, m);
        const QPointF left(-v.y() / length, v.x() / length);
        return qMakePair(m + d * left, m - d * left);
    }
    if (segment.kind == 1) {
        const double a1 = directionAngle(segment.center, segment.start);
        const double a2 = directionAngle(segment.center, segment.end);
        const double span = normalizeAngle((a1 > a2 ? a2 + 360 : a2) - a1);
        const double step = qRadiansToDegrees(2 * std::acos(0.99995));
        const int n = roundHalfUp(std::abs(span) / step);
        const double v = std::cos(qDegreesToRadians(std::abs(span) / (n >= 2 ? n : 1) / 2));
        const double mid = qDegreesToRadians(a1 + span / 2);
        const QPointF direction(std::cos(mid), std::sin(mid));
        return qMakePair(segment.center + (v * segment.radius - d) * direction,
                         segment.center + (segment.radius + d) * direction);
    }
    return qMakePair(QPointF(0, 0), QPointF(0, 0));
}
