#include "exchange/dxfwriter.h"

#include "exchange/dxfbufferwriter.h"
#include "geometry/arcsegment.h"
#include "geometry/geometrydata.h"
#include "geometry/geometryutils.h"
#include "geometry/subdomain.h"

#include <QHash>
#include <QPair>
#include <QSaveFile>

#include <dl_dxf.h>

#include <cmath>

namespace {

// Attributes of every entity: layer 0, colour and line type by layer.
DL_Attributes entityAttributes()
{
    return DL_Attributes("0", 256, -1, "BYLAYER", 1.0);
}

struct ArcKey
{
    QPointF center;
    double radius;
};

bool sameArc(const ArcKey &a, const ArcKey &b)
{
    const double scale = std::max({1.0, a.radius, std::abs(a.center.x()), std::abs(a.center.y())});
    return std::abs(a.radius - b.radius) <= 1e-9 * scale && std::abs(a.center.x() - b.center.x()) <= 1e-9 * scale
        && std::abs(a.center.y() - b.center.y()) <= 1e-9 * scale;
}

} // namespace

DXF_Writer::DXF_Writer(const GeometryData &geometry)
    : m_geometry(geometry)
{
}

void DXF_Writer::writeEntities(DL_Dxf &dxf, DxfBufferWriter &writer)
{
    m_lines = m_arcs = 0;
    QHash<QPair<qint64, qint64>, bool> lines;
    // Arcs by their nodes in counter-clockwise order; arcs between the same
    // two nodes differ by centre and radius.
    QHash<QPair<qint64, qint64>, QList<ArcKey>> arcs;
    const int nodeCount = m_geometry.nodes.size();
    auto validNode = [nodeCount](qint64 n) { return n >= 0 && n < nodeCount; };

    for (const QSharedPointer<Subdomain> &subdomain : m_geometry.subdomains) {
        if (!subdomain)
            continue;
        for (const QSharedPointer<Segment> &segment : subdomain->segments()) {
            if (!segment || !validNode(segment->node0) || !validNode(segment->node1))
                continue;
            if (segment->type == Segment::Line) {
                const QPair<qint64, qint64> key(std::min(segment->node0, segment->node1),
                                                std::max(segment->node0, segment->node1));
                if (key.first == key.second || lines.contains(key))
                    continue;
                lines.insert(key, true);
                const QPointF a = m_geometry.nodePoint(segment->node0), b = m_geometry.nodePoint(segment->node1);
                dxf.writeLine(writer, DL_LineData(a.x(), a.y(), 0, b.x(), b.y(), 0), entityAttributes());
                ++m_lines;
            } else if (segment->type == Segment::Arc) {
                const ArcSegment &arc = static_cast<const ArcSegment &>(*segment);
                const qint64 from = arc.ccw ? arc.node0 : arc.node1;
                const qint64 to = arc.ccw ? arc.node1 : arc.node0;
                const ArcKey key{arc.center, arc.radius};
                QList<ArcKey> &known = arcs[qMakePair(from, to)];
                if (std::any_of(known.cbegin(), known.cend(), [&key](const ArcKey &k) { return sameArc(k, key); }))
                    continue;
                known.append(key);
                if (!(arc.radius > 0) || !std::isfinite(arc.radius))
                    continue;
                if (from == to) {
                    dxf.writeCircle(writer, DL_CircleData(arc.center.x(), arc.center.y(), 0, arc.radius),
                                    entityAttributes());
                } else {
                    const double start = directionAngle(arc.center, m_geometry.nodePoint(from));
                    const double end = directionAngle(arc.center, m_geometry.nodePoint(to));
                    dxf.writeArc(writer, DL_ArcData(arc.center.x(), arc.center.y(), 0, arc.radius, start, end),
                                 entityAttributes());
                }
                ++m_arcs;
            }
        }
    }
}

QByteArray DXF_Writer::text()
{
    DL_Dxf dxf;
    DxfBufferWriter dw(DL_Codes::AC1015);
    dxf.writeHeader(dw);
    dw.dxfString(9, "$INSUNITS"); // millimetres
    dw.dxfInt(70, 4);
    dw.sectionEnd();

    dw.sectionTables();
    dxf.writeVPort(dw);
    dw.tableLinetypes(3);
    dxf.writeLinetype(dw, DL_LinetypeData("BYBLOCK", "BYBLOCK", 0, 0, 0.0));
    dxf.writeLinetype(dw, DL_LinetypeData("BYLAYER", "BYLAYER", 0, 0, 0.0));
    dxf.writeLinetype(dw, DL_LinetypeData("CONTINUOUS", "Continuous", 0, 0, 0.0));
    dw.tableEnd();
    dw.tableLayers(1);
    dxf.writeLayer(dw, DL_LayerData("0", 0), DL_Attributes("", 7, -3, "CONTINUOUS", 1.0));
    dw.tableEnd();
    dw.tableStyle(1);
    dxf.writeStyle(dw, DL_StyleData("Standard", 0, 0.0, 1.0, 0.0, 0, 2.5, "txt", ""));
    dw.tableEnd();
    dxf.writeView(dw);
    dxf.writeUcs(dw);
    dw.tableAppid(1);
    dxf.writeAppid(dw, "ACAD");
    dw.tableEnd();
    dxf.writeDimStyle(dw, 2.5, 1.25, 0.625, 0.625, 2.5);
    dxf.writeBlockRecord(dw);
    dw.tableEnd();
    dw.sectionEnd();

    dw.sectionBlocks();
    dxf.writeBlock(dw, DL_BlockData("*Model_Space", 0, 0.0, 0.0, 0.0));
    dxf.writeEndBlock(dw, "*Model_Space");
    dxf.writeBlock(dw, DL_BlockData("*Paper_Space", 0, 0.0, 0.0, 0.0));
    dxf.writeEndBlock(dw, "*Paper_Space");
    dxf.writeBlock(dw, DL_BlockData("*Paper_Space0", 0, 0.0, 0.0, 0.0));
    dxf.writeEndBlock(dw, "*Paper_Space0");
    dw.sectionEnd();

    dw.sectionEntities();
    writeEntities(dxf, dw);
    dw.sectionEnd();

    dxf.writeObjects(dw);
    dxf.writeObjectsEnd(dw);
    dw.dxfEOF();
    // The header's handle seed must lie above every handle written; the
    // library writes a fixed one that a large export outgrows.
    QByteArray text = dw.text();
    const QByteArray seed("$HANDSEED\n  5\nFFFF\n");
    const int at = text.indexOf(seed);
    if (at >= 0 && dw.getNextHandle() > 0xFFFF)
        text.replace(at, seed.size(), "$HANDSEED\n  5\n" + QByteArray::number(qulonglong(dw.getNextHandle()), 16).toUpper() + '\n');
    return text;
}

bool DXF_Writer::write(const QString &fileName)
{
    m_errorText.clear();
    const QByteArray data = text();
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        m_errorText = file.errorString();
        return false;
    }
    if (file.write(data) != data.size() || !file.commit()) {
        m_errorText = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}
