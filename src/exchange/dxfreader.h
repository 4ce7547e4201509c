#pragma once

#include "exchange/dxfentities.h"
#include "geometry/jsshape.h"

#include <QCoreApplication>
#include <QHash>
#include <QString>
#include <QStringList>

#include <dl_creationadapter.h>

#include <functional>

// Reads a DXF drawing of a stator slot or a rotor pole into script shapes
// (lines and counter-clockwise arcs) in the drawing's own units.
//
// ASCII and binary files are checked and reduced to their block definitions
// and model-space outline entities (DxfEntityFilter); the DXF library parses
// what is left and calls this object back.  LINE, ARC, CIRCLE, ELLIPSE,
// LWPOLYLINE, POLYLINE and SPLINE entities of the model space become shapes,
// INSERTs bring in their blocks with the insertion's scale, rotation and
// array, and every entity drawn in its own plane (extrusion) is mapped into
// the drawing plane.  Equal shapes are kept once.
class DXF_Reader : public DL_CreationAdapter
{
    Q_DECLARE_TR_FUNCTIONS(DXF_Reader)

public:
    DXF_Reader();
    ~DXF_Reader() override;

    // Asked now and then while a file is read; when it answers true, the
    // read stops and fails.
    void setCancelCheck(const std::function<bool()> &cancelled) { m_cancelled = cancelled; }
    // Reads a file; false with errorText() when it cannot be used.
    bool read(const QString &fileName);
    // The same for the bytes of a file; the name only goes into messages.
    bool readData(const QByteArray &data, const QString &fileName);

    const JsShapePtrList &shapes() const { return m_shapes; }
    // "Cannot open the DXF file <name>: <reason>."
    QString errorText() const { return m_errorText; }
    // What was left out of a drawing that was read (one line each).
    QStringList warnings() const { return m_warnings; }
    // Outline entities found in the drawing's model space and blocks.
    int entityCount() const { return m_entityCount; }

    // The library's callbacks.
    void addBlock(const DL_BlockData &data) override;
    void endBlock() override;
    void addLine(const DL_LineData &data) override;
    void addArc(const DL_ArcData &data) override;
    void addCircle(const DL_CircleData &data) override;
    void addEllipse(const DL_EllipseData &data) override;
    void addPolyline(const DL_PolylineData &data) override;
    void addVertex(const DL_VertexData &data) override;
    void addSpline(const DL_SplineData &data) override;
    void addControlPoint(const DL_ControlPointData &data) override;
    void addFitPoint(const DL_FitPointData &data) override;
    void addKnot(const DL_KnotData &data) override;
    void addInsert(const DL_InsertData &data) override;
    void endEntity() override;
    void endSequence() override;

private:
    void reset();
    void fail(const QString &fileName, const QString &reason);
    void finishOpenEntities();
    void append(DxfEntity entity);
    // The current entity's map from its own plane into the drawing plane;
    // false (with a warning) when the plane is seen edge-on.
    bool entityOcs(double elevation, QTransform &ocs);
    void warnSkipped(const QString &what);

    std::function<bool()> m_cancelled;
    JsShapePtrList m_shapes;
    QString m_errorText;
    QStringList m_warnings;
    QHash<QString, int> m_skipped;
    int m_entityCount = 0;

    DxfBlock m_modelSpace;
    // Block definitions by their upper-case names.
    QHash<QString, DxfBlock> m_blocks;
    DxfBlock m_openBlock;
    bool m_inBlock = false;

    bool m_polylineOpen = false;
    bool m_polylineUsable = false;
    bool m_polyline3d = false;
    DxfPolylineEntity m_polyline;
    bool m_splineOpen = false;
    DxfSplineEntity m_spline;
};
