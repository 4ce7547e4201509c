#include "exchange/dxfreader.h"

#include "exchange/dxfasciisource.h"
#include "exchange/dxfbinarysource.h"
#include "exchange/dxfentityfilter.h"
#include "exchange/dxfocs.h"
#include "exchange/dxfshapebuilder.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <dl_dxf.h>

#include <memory>
#include <sstream>

namespace {
// Larger files are not drawings of one slot or pole.
constexpr qint64 kMaxFileSize = qint64(1) << 30;
} // namespace

DXF_Reader::DXF_Reader() = default;

DXF_Reader::~DXF_Reader() = default;

void DXF_Reader::reset()
{
    m_shapes.clear();
    m_errorText.clear();
    m_warnings.clear();
    m_skipped.clear();
    m_entityCount = 0;
    m_modelSpace = DxfBlock();
    m_blocks.clear();
    m_openBlock = DxfBlock();
    m_inBlock = false;
    m_polylineOpen = m_polylineUsable = m_polyline3d = false;
    m_polyline = DxfPolylineEntity();
    m_splineOpen = false;
    m_spline = DxfSplineEntity();
}

void DXF_Reader::fail(const QString &fileName, const QString &reason)
{
    m_shapes.clear();
    m_errorText = tr("Cannot open the DXF file %1").arg(fileName) + QStringLiteral(": ") + reason
        + QLatin1Char('.');
}

bool DXF_Reader::read(const QString &fileName)
{
    reset();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(fileName, file.errorString());
        return false;
    }
    if (file.size() > kMaxFileSize) {
        fail(fileName, tr("the file is larger than 1 GB"));
        return false;
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        fail(fileName, file.errorString());
        return false;
    }
    return readData(data, fileName);
}

bool DXF_Reader::readData(const QByteArray &data, const QString &fileName)
{
    reset();
    if (data.trimmed().isEmpty()) {
        fail(fileName, tr("the file is empty"));
        return false;
    }
    std::unique_ptr<DxfGroupSource> source;
    if (DxfBinarySource::isBinaryDxf(data))
        source.reset(new DxfBinarySource(data));
    else
        source.reset(new DxfAsciiSource(data));
    DxfEntityFilter filter;
    filter.setCancelCheck(m_cancelled);
    if (!filter.run(*source)) {
        fail(fileName, filter.errorText());
        return false;
    }
    try {
        std::istringstream stream(filter.text());
        DL_Dxf dxf;
        dxf.in(stream, this);
    } catch (const std::exception &e) {
        fail(fileName, tr("the DXF library could not read it (%1)").arg(QString::fromLocal8Bit(e.what())));
        return false;
    }
    finishOpenEntities();
    if (m_inBlock)
        endBlock();
    m_entityCount = filter.entityCount();
    if (filter.invalidEntityCount() > 0)
        m_warnings << tr("%1 entities with numbers that are not finite or beyond %2 were left out")
                          .arg(filter.invalidEntityCount())
                          .arg(DxfEntityFilter::kHugeValue);
    for (auto it = m_skipped.constBegin(); it != m_skipped.constEnd(); ++it)
        m_warnings << tr("%1 x %2 left out").arg(it.value()).arg(it.key());

    if (m_cancelled && m_cancelled()) {
        fail(fileName, tr("the reading was cancelled"));
        return false;
    }
    DxfShapeBuilder builder(m_blocks);
    builder.setCancelCheck(m_cancelled);
    builder.addDrawing(m_modelSpace.entities);
    if (!builder.errorText().isEmpty()) {
        fail(fileName, builder.errorText());
        return false;
    }
    m_shapes = builder.shapes();
    m_warnings << builder.warnings();
    for (const QString &w : qAsConst(m_warnings))
        qWarning().noquote() << QStringLiteral("DXF %1: %2").arg(QFileInfo(fileName).fileName(), w);
    return true;
}

void DXF_Reader::warnSkipped(const QString &what)
{
    ++m_skipped[what];
}

bool DXF_Reader::entityOcs(double elevation, QTransform &ocs)
{
    double normal[3] = {0, 0, 1};
    getExtrusion()->getDirection(normal);
    bool usable = true;
    ocs = dxfOcsToWorld(normal, elevation, &usable);
    if (!usable)
        warnSkipped(tr("entities seen edge-on (extrusion in the drawing plane)"));
    return usable;
}

void DXF_Reader::append(DxfEntity entity)
{
    (m_inBlock ? m_openBlock : m_modelSpace).entities.append(std::move(entity));
}

void DXF_Reader::finishOpenEntities()
{
    if (m_polylineOpen && m_polylineUsable)
        append(m_polyline);
    m_polylineOpen = m_polylineUsable = false;
    m_polyline = DxfPolylineEntity();
    if (m_splineOpen)
        append(m_spline);
    m_splineOpen = false;
    m_spline = DxfSplineEntity();
}

void DXF_Reader::addBlock(const DL_BlockData &data)
{
    finishOpenEntities();
    if (m_inBlock)
        endBlock();
    m_openBlock = DxfBlock();
    m_openBlock.name = QString::fromStdString(data.name);
    m_openBlock.basePoint = QPointF(data.bpx, data.bpy);
    m_inBlock = true;
}

void DXF_Reader::endBlock()
{
    finishOpenEntities();
    if (!m_inBlock)
        return;
    const QString key = m_openBlock.name.toUpper();
    if (!m_blocks.contains(key))
        m_blocks.insert(key, m_openBlock);
    m_openBlock = DxfBlock();
    m_inBlock = false;
}

void DXF_Reader::addLine(const DL_LineData &data)
{
    finishOpenEntities();
    append(DxfLineEntity{QPointF(data.x1, data.y1), QPointF(data.x2, data.y2)});
}

void DXF_Reader::addArc(const DL_ArcData &data)
{
    finishOpenEntities();
    DxfArcEntity arc;
    if (!entityOcs(data.cz, arc.ocs))
        return;
    arc.center = QPointF(data.cx, data.cy);
    arc.radius = data.radius;
    arc.startAngle = data.angle1;
    arc.endAngle = data.angle2;
    append(arc);
}

void DXF_Reader::addCircle(const DL_CircleData &data)
{
    finishOpenEntities();
    DxfCircleEntity circle;
    if (!entityOcs(data.cz, circle.ocs))
        return;
    circle.center = QPointF(data.cx, data.cy);
    circle.radius = data.radius;
    append(circle);
}

void DXF_Reader::addEllipse(const DL_EllipseData &data)
{
    finishOpenEntities();
    double normal[3] = {0, 0, 1};
    getExtrusion()->getDirection(normal);
    DxfEllipseEntity ellipse;
    ellipse.center = QPointF(data.cx, data.cy);
    ellipse.majorAxis = QPointF(data.mx, data.my);
    ellipse.minorAxis = data.ratio * dxfNormalCross(normal, data.mx, data.my, data.mz);
    ellipse.startParameter = data.angle1;
    ellipse.endParameter = data.angle2;
    append(ellipse);
}

void DXF_Reader::addPolyline(const DL_PolylineData &data)
{
    finishOpenEntities();
    m_polylineOpen = true;
    m_polyline = DxfPolylineEntity();
    if (data.flags & (16 | 64)) {
        warnSkipped(tr("polygon mesh or polyface polylines"));
        m_polylineUsable = false;
        return;
    }
    m_polyline3d = data.flags & 8;
    m_polyline.closed = data.flags & 1;
    m_polylineUsable = m_polyline3d || entityOcs(getExtrusion()->getElevation(), m_polyline.ocs);
}

void DXF_Reader::addVertex(const DL_VertexData &data)
{
    if (!m_polylineOpen || !m_polylineUsable)
        return;
    m_polyline.vertices.append(DxfPolylineVertex{QPointF(data.x, data.y), m_polyline3d ? 0.0 : data.bulge});
}

void DXF_Reader::addSpline(const DL_SplineData &data)
{
    finishOpenEntities();
    m_splineOpen = true;
    m_spline = DxfSplineEntity();
    m_spline.degree = int(data.degree);
    m_spline.closed = data.flags & 1;
    m_spline.startTangent = QPointF(data.tangentStartX, data.tangentStartY);
    m_spline.endTangent = QPointF(data.tangentEndX, data.tangentEndY);
}

void DXF_Reader::addControlPoint(const DL_ControlPointData &data)
{
    if (!m_splineOpen)
        return;
    m_spline.controlPoints.append(QPointF(data.x, data.y));
    m_spline.weights.append(data.w);
}

void DXF_Reader::addFitPoint(const DL_FitPointData &data)
{
    if (m_splineOpen)
        m_spline.fitPoints.append(QPointF(data.x, data.y));
}

void DXF_Reader::addKnot(const DL_KnotData &data)
{
    if (m_splineOpen)
        m_spline.knots.append(data.k);
}

void DXF_Reader::addInsert(const DL_InsertData &data)
{
    finishOpenEntities();
    DxfInsertEntity insert;
    if (!entityOcs(data.ipz, insert.ocs))
        return;
    insert.blockName = QString::fromStdString(data.name);
    insert.insertionPoint = QPointF(data.ipx, data.ipy);
    insert.scaleX = data.sx;
    insert.scaleY = data.sy;
    insert.rotation = data.angle;
    insert.columns = data.cols;
    insert.rows = data.rows;
    insert.columnSpacing = data.colSp;
    insert.rowSpacing = data.rowSp;
    append(insert);
}

void DXF_Reader::endEntity()
{
    finishOpenEntities();
}

void DXF_Reader::endSequence()
{
    finishOpenEntities();
}
