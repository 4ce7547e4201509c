// Draws the catalogue picture of every bundled geometry script from the
// script's own geometry: one slot or pole of an example machine with its
// regions filled by material.
//
//   kx_scriptpictures [scripts folder]    (default: the studio's scripts folder)
#include "core/document.h"
#include "platform/documentfolders.h"
#include "geometry/geometrygenerator.h"
#include "geometry/polarpoint.h"
#include "geometry/shapelistoperations.h"
#include "geometry/subdomain.h"
#include "materials/abstractmaterial.h"
#include "platform/appfolders.h"
#include "scripting/geometryscriptlist.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTextStream>

namespace {

// One closed area of the drawing in the script's own coordinates. The material stays null when no
// material point lies inside the path, and drawPicture then fills the area with white.
struct Region
{
    QPainterPath path;
    QSharedPointer<AbstractMaterial> material;
};

// Splits the shapes into closed areas and gives each one the material of the first point in the
// list that its path contains, so the order of the points decides when several fall inside.
QList<Region> regionsWithMaterials(const JsShapePtrList &shapes, const MaterialPointList &points)
{
    GeometryGenerator generator;
    const GeometryData data = generator.generate(shapes, 0, true, false);
    QList<Region> regions;
    for (const QSharedPointer<Subdomain> &subdomain : data.subdomains) {
        // The outer contour gets no fill or outline of its own. Shapes that yield nothing else
        // give an empty list, which main counts as a failure.
        if (subdomain->isOuterContour())
            continue;
        Region region{subdomain->path(), {}};
        for (const MaterialPoint &point : points)
            if (region.path.contains(point.position)) {
                region.material = point.material;
                break;
            }
        regions << region;
    }
    return regions;
}

// Adds a copy of each point at -x, matching shapes mirrored about the y axis. With mirrorWindings
// false, winding points get no copy, and every point then needs a non-null material because its
// type is read.
MaterialPointList mirrored(const MaterialPointList &points, bool mirrorWindings)
{
    MaterialPointList all = points;
    for (const MaterialPoint &point : points)
        if (mirrorWindings || point.material->type() != AbstractMaterial::WindingType)
            all << MaterialPoint{true, QPointF(-point.position.x(), point.position.y()), point.material};
    return all;
}

bool drawPicture(const QList<Region> &regions, const QString &file)
{
    QRectF bounds;
    for (const Region &region : regions)
        bounds |= region.path.boundingRect();
    const int size = 400, margin = 16;
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The longer side of the bounds fills the 368 pixels between the margins: bounds of 92 by 46
    // give a scale of 4.
    const double scale = (size - 2 * margin) / std::max(bounds.width(), bounds.height());
    // These apply to a point in reverse order: the centre of the bounds moves to the origin, y is
    // flipped because image rows run downwards, and the result moves to the middle of the image.
    painter.translate(size / 2.0, size / 2.0);
    painter.scale(scale, -scale);
    painter.translate(-bounds.center());
    for (const Region &region : regions) {
        painter.fillPath(region.path, region.material ? region.material->brush() : QBrush(Qt::white));
        QPen pen(QColor(40, 40, 40));
        // A cosmetic pen keeps its width in pixels; otherwise the scale would thicken the outline.
        pen.setCosmetic(true);
        pen.setWidthF(1.2);
        painter.strokePath(region.path, pen);
    }
    painter.end();
    return image.save(file);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // The argument names the scripts folder, while the assets directory is its parent. It is set
    // before the script lists are requested.
    if (argc > 1)
        Platform::setAssetsDirectory(QDir(QString::fromLocal8Bit(argv[1])).absoluteFilePath(QStringLiteral("..")));
    QTextStream out(stdout);
    int failures = 0;
    for (bool rotor : {false, true}) {
        const GeometryScriptList &list = rotor ? rotorScripts() : statorScripts();
        for (const GeometryScriptInfo &entry : list) {
            if (isSeparatorName(entry) || !entry.exists)
                continue;
            // A new document for each script keeps settings from one picture out of the next.
            Document document;
            document.setStatorOuterDiameter(260);
            document.setStatorInnerDiameter(150);
            document.setRotorOuterDiameter(148);
            document.setRotorInnerDiameter(40);
            document.setStatorNumberSlots(12);
            document.setRotorNumberPolePairs(2);
            document.setStatorNumberSlotLayers(2);
            QList<Region> regions;
            if (rotor) {
                document.setRotorScript(entry.script);
                // Half a pole pitch: 2 pole pairs give 45 degrees. The arcs run from 45 to 90 and
                // are added before mirroring, which supplies the half from 90 to 135.
                const double beta = 90.0 / document.rotorNumberPolePairs();
                JsShapePtrList pole = document.rotorScriptGeometry();
                appendUniqueNewShape(pole, new JsArc(90 - beta, 90, document.rotorInnerRadius(), QPointF(), true));
                appendUniqueNewShape(pole, new JsArc(90 - beta, 90, document.rotorOuterRadius(), QPointF(), true));
                appendUniqueShapes(pole, mirrorShapes(pole));
                regions = regionsWithMaterials(pole, mirrored(document.getMaterials(QStringLiteral("rotor")), true));
            } else {
                document.setStatorScript(entry.script);
                // Half a slot pitch: 12 slots give 15 degrees, so the side lines stand at 75 and
                // 105. Both are listed explicitly and therefore added after mirroring.
                const double alpha = 180.0 / document.statorNumberSlots();
                JsShapePtrList slot = document.statorScriptGeometry();
                appendUniqueShapes(slot, mirrorShapes(slot));
                for (double a : {90 - alpha, 90 + alpha})
                    appendUniqueNewShape(slot, new JsLine(PolarPoint(document.statorInnerRadius(), a).toPoint(),
                                                          PolarPoint(document.statorOuterRadius(), a).toPoint()));
                regions = regionsWithMaterials(slot, mirrored(document.getMaterials(QStringLiteral("stator")), true));
            }
            const QString file = entry.picture(Document::MachineType::InnerRotor);
            QDir().mkpath(QFileInfo(file).absolutePath());
            // The empty check comes first because without regions the bounds have no size and the
            // scale would divide by zero.
            const bool ok = !regions.isEmpty() && drawPicture(regions, file);
            out << (ok ? "wrote " : "FAILED ") << file << " (" << regions.size() << " regions)\n";
            // A failed picture does not stop the run; the remaining scripts are still drawn and
            // the exit code reports the failure.
            failures += ok ? 0 : 1;
        }
    }
    return failures == 0 ? 0 : 1;
}
