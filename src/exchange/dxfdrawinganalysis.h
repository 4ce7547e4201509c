#pragma once

#include "materials/materialpoint.h"
#include "geometry/geometrydata.h"
#include "geometry/jsshape.h"
#include "geometry/spatialgrid.h"
#include "winding/winding.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>

#include <functional>

class Subdomain;

// Whether a magnet region's lines on the sector borders are imported.
struct MagnetBorderChoice
{
    bool addLeft = false;
    bool addRight = false;
};

// Which sector borders a region has a line on: left is the border at the
// largest angle (the y axis), right the one at the smallest.
struct SectorBorderSides
{
    bool left = false;
    bool right = false;
};

// What the import of an analysed drawing hands to the document: the regions
// of the sector with a material as shapes and material points in
// millimetres, with the counts and diameters they determine.
struct DxfImportGeometry
{
    JsShapePtrList shapes;
    MaterialPointList points;
    // Slots of a stator, pole pairs of a rotor.
    int count = 0;
    double innerDiameter = 0;
    double outerDiameter = 0;
    // Winding regions, doubled by the vertical slot divider.
    int windingLayers = 0;
    Winding::LayersOrientation layersOrientation = Winding::LayersOrientation::UpperLower;
};

// The analysis of a DXF drawing of one half stator slot or one half rotor
// pole: its shapes become regions, the regions of the imported sector are
// told apart from the rest, and the drawing is checked against the rule that
// it holds one half of a slot (pole) pitch ending on the y axis and centred on
// the origin; the slot or pole count and the radii follow from it.  It also
// builds the import of the regions that were given a material.  Lengths are
// in drawing units unless said otherwise; the regions are items the caller
// may show, but nothing here depends on a scene.
class DxfDrawingAnalysis
{
    Q_DECLARE_TR_FUNCTIONS(DxfDrawingAnalysis)
public:
    enum Kind { StatorSlot = 1, RotorPole = 2 };

    enum Problem {
        NoProblem,
        NoRegion,     // no region inside the sector
        OpenContour,  // lines end without meeting others
        NoSectorAngle, // the sector spans nothing or a full turn
        OffSector,    // it does not end on the y axis or starts outside [0, 90]
        NoWholeCount, // 180 / span is no whole number
        EqualRadii,   // inner and outer radius are equal
        TooManyToCut, // a whole cross-section of more slots (poles) than can be cut
    };

    // The most slots (pole pairs) of a whole cross-section the division
    // factor can cut one half pitch out of.
    static constexpr int kMaximumWholeSlots = 249;
    static constexpr int kMaximumWholePolePairs = 125;

    // The outcome of check().
    struct Check
    {
        Problem problem = NoProblem;
        // Why the drawing fails; empty when it passes.
        QString message;
        // The message also belongs in the log.
        bool logged = false;
        // Points the user has to look at.
        QList<QPointF> markers;
        // A whole cross-section symmetric about the origin: valid, but
        // without a sector and so without a count.
        bool wholeCrossSection = false;
        // Slots (stator) or pole pairs (rotor) of a sector that passed.
        int count = 0;
        bool passed() const { return problem == NoProblem; }
    };

    explicit DxfDrawingAnalysis(int kind = StatorSlot);

    bool isStator() const { return m_kind != RotorPole; }

    // The drawing's shapes; nothing else changes until the next build().
    void setShapes(const JsShapePtrList &shapes);
    const JsShapePtrList &shapes() const { return m_shapes; }
    // The origin lies in the middle fifth of the drawing: a whole
    // cross-section rather than a sector.
    bool originInMiddle() const;
    // Of a whole cross-section, the slots (stator) or poles (rotor) its
    // shapes repeat around the origin, found from the shapes alone, before
    // any region is built: 0 when they do not repeat.
    int wholeCount() const;
    // Fails, with the reason in plain words, a whole cross-section of more
    // slots (poles) than a division factor can cut: no region build can
    // help it.  Passes any other drawing.
    Check checkWholeCount() const;

    // Turns the shapes into regions; a division factor above 1 cuts the
    // sector of 360 / divisionFactor degrees below the y axis out of a whole
    // cross-section.  Tolerance 0 lets the generator choose.  Runs on the
    // calling thread, which may be any (the import dialog runs it on the
    // thread pool, DxfAnalysisJob); false when the cancel check stopped it,
    // which leaves no regions.
    bool build(int divisionFactor, double tolerance);
    // Asked between the steps of build().
    void setCancelCheck(const std::function<bool()> &cancelled) { m_cancelled = cancelled; }
    // The generator's result; it owns the regions.
    const GeometryData &geometryData() const { return m_geometryData; }
    // The regions from bottom to top: those of the sector above the others,
    // each group in the generator's order.
    const QList<Subdomain *> &regions() const { return m_regions; }
    // Inside the imported sector and not the outline of the whole drawing:
    // the regions that can be given a material.
    bool inSector(const Subdomain *region) const { return m_inSector.contains(region); }
    // The topmost region containing the point; null when none does.
    Subdomain *regionAt(const QPointF &point) const;
    // Shape comparisons and region containment tests made since the last
    // build() began: the work of the analysis, which grows with the drawing
    // about in proportion (for the tests and the bench).
    qint64 workCount() const { return m_work; }
    // Nodes, segments and pairs the region builder looked at while it made
    // the graph of the last build() (GeometryGenerator::candidatePairs).
    qint64 graphWork() const { return m_graphWork; }

    // The sector and count checks of the regions built last; on success the
    // sector borders and the count are known.
    Check check();
    const JsShapePtrList &sectorShapes() const { return m_sectorShapes; }
    double minAngle() const { return m_minAngle; }
    double maxAngle() const { return m_maxAngle; }
    // The last check found the sector of one half pitch.
    bool hasSector() const;
    // The counts of the known sector: 180 / span and 90 / span, rounded.
    int slotCount() const;
    int polePairs() const;

    // The radius range of the sector's regions with a material; false (and
    // the radii kept) when there is none.
    bool updateRadii();
    double innerRadius() const { return m_innerRadius; }
    double outerRadius() const { return m_outerRadius; }
    // A line of a region with a material ends at the origin: a solid region
    // reaches the centre, and the inner radius is 0.
    bool materialAtOrigin() const { return m_materialAtOrigin; }

    // The sector borders a region with a material, or beside one, has a line on.
    SectorBorderSides sectorBorderSides(const Subdomain *region) const;
    // The winding layer numbers are 1, 2, ... n without gaps or repeats.
    bool layersInSequence() const;
    // The winding checks of a stator: false with the message when the layers
    // are out of sequence or the slot centre lies on the wrong border.
    // *dividerForced tells whether a winding region touches neither border,
    // so that the drawing itself separates the coil sides.
    bool windingChecks(QString *message, bool *dividerForced) const;

    // The import of the sector's regions with a material, in millimetres
    // (unitFactor millimetres per drawing unit).  Lines on the sector borders
    // go with a magnet by its border choice, with a winding when the
    // vertical slot divider is on.
    DxfImportGeometry collectImportGeometry(double unitFactor, bool verticalDivider,
                                            const QHash<Subdomain *, MagnetBorderChoice> &magnetBorders) const;

private:
    // regionAt() that counts its containment tests in tests instead: safe
    // on several threads at once while the regions stay as they are.
    Subdomain *findRegion(const QPointF &point, qint64 &tests) const;
    // sectorBorderSides() without its log and its count, which it hands
    // back: safe on several threads at once, as findRegion().
    struct BorderSidesFound
    {
        SectorBorderSides sides;
        qint64 tests = 0;
        // Segments with the same region on both sides.
        int sameRegion = 0;
    };
    BorderSidesFound findBorderSides(const Subdomain *region) const;
    // Snaps the sector shapes and the nodes onto the exact sector borders
    // when the sector ends on the y axis or starts outside [0, 90].
    void snapToSector();
    void setError(Check &check, Problem problem, const QString &message, bool logged) const;

    int m_kind;
    std::function<bool()> m_cancelled;
    JsShapePtrList m_shapes;
    QRectF m_drawingBounds; // of m_shapes
    GeometryData m_geometryData;
    // Why the region builder refused the drawing; empty when it did not.
    QString m_refusal;
    QList<Subdomain *> m_regions;
    // The regions by the cells their bounds cover, by position in m_regions.
    SpatialGrid m_regionGrid;
    QSet<const Subdomain *> m_inSector;
    JsShapePtrList m_sectorShapes;
    double m_minAngle = 0;
    double m_maxAngle = 0;
    bool m_sectorKnown = false;
    double m_innerRadius = 0;
    double m_outerRadius = 0;
    bool m_materialAtOrigin = false;
    mutable qint64 m_work = 0;
    qint64 m_graphWork = 0;
};
