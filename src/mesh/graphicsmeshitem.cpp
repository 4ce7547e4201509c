#include "mesh/graphicsmeshitem.h"

#include "geometry/pathitemfunctions.h"
#include "geometry/viewpicture.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionGraphicsItem>
#include <QThreadPool>
#include <QWidget>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>

namespace {
// Faces below this area (mm squared) are marked in the extended display.
constexpr double kSmallFaceArea = 0.001;
// About this many lines share a cell of the grid a paint picks its lines from.
constexpr int kLinesPerCell = 2048;

QPen roundPen(const QColor &color, double width, bool cosmetic)
{
    QPen pen(QBrush(color), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setCosmetic(cosmetic);
    return pen;
}

// An edge between two faces is outlined by both: a cosmetic pen thinner than
// a pixel, which the raster engine draws as a line of that share of the
// pen's opacity, gives it the opacity of two such lines drawn at once.
QPen sharedEdgePen(QPen pen)
{
    const double width = pen.widthF();
    if (pen.isCosmetic() && width > 0 && width < 1)
        pen.setWidthF(1.0 - (1.0 - width) * (1.0 - width));
    return pen;
}

double signedArea(const QPointF &a, const QPointF &b, const QPointF &c)
{
    return ((b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y())) / 2.0;
}

// Lines sorted into the cells of a grid by their midpoints: the lines that
// may cross a rectangle are those of the cells under it widened by half the
// longest line, drawn one run of cells of a row at a time.
class LineGrid
{
public:
    void build(const QVector<QLineF> &lines)
    {
        m_lines.clear();
        m_first.clear();
        m_reach = 0;
        m_bounds = QRectF();
        for (const QLineF &line : lines) {
            m_bounds |= QRectF(line.p1(), line.p2()).normalized().adjusted(0, 0, 1e-9, 1e-9);
            m_reach = std::max(m_reach, line.length() / 2.0);
        }
        const int cells = std::max(1, int(lines.size() / kLinesPerCell));
        m_columns = m_rows = std::max(1, int(std::ceil(std::sqrt(double(cells)))));
        m_first.fill(0, m_columns * m_rows + 1);
        QVector<int> cellOf(lines.size());
        for (int i = 0; i < lines.size(); ++i) {
            cellOf[i] = cell(lines.at(i).center());
            ++m_first[cellOf[i] + 1];
        }
        for (int c = 0; c < m_columns * m_rows; ++c)
            m_first[c + 1] += m_first[c];
        m_lines.resize(lines.size());
        QVector<int> next = m_first;
        for (int i = 0; i < lines.size(); ++i)
            m_lines[next[cellOf[i]]++] = lines.at(i);
    }

    bool isEmpty() const { return m_lines.isEmpty(); }
    int size() const { return m_lines.size(); }

    void draw(QPainter *painter, const QRectF &exposed) const
    {
        if (m_lines.isEmpty())
            return;
        const QRectF reach = exposed.adjusted(-m_reach, -m_reach, m_reach, m_reach);
        if (exposed.isNull() || reach.contains(m_bounds)) {
            painter->drawLines(m_lines.constData(), m_lines.size());
            return;
        }
        if (!reach.intersects(m_bounds))
            return;
        const int c0 = column(reach.left());
        const int c1 = column(reach.right());
        for (int r = row(reach.top()); r <= row(reach.bottom()); ++r) {
            const int begin = m_first.at(r * m_columns + c0);
            const int end = m_first.at(r * m_columns + c1 + 1);
            if (end > begin)
                painter->drawLines(m_lines.constData() + begin, end - begin);
        }
    }

private:
    int column(double x) const
    {
        const double w = m_bounds.width() / m_columns;
        return std::clamp(int(std::floor((x - m_bounds.left()) / w)), 0, m_columns - 1);
    }
    int row(double y) const
    {
        const double h = m_bounds.height() / m_rows;
        return std::clamp(int(std::floor((y - m_bounds.top()) / h)), 0, m_rows - 1);
    }
    int cell(const QPointF &p) const { return row(p.y()) * m_columns + column(p.x()); }

    QVector<QLineF> m_lines;
    QVector<int> m_first; // where each cell's lines begin, row by row
    QRectF m_bounds;
    int m_columns = 1;
    int m_rows = 1;
    double m_reach = 0;
};

} // namespace

// What a paint draws, gathered from the mesh once per change.
struct GraphicsMeshItem::Drawing
{
    QPainterPath domain;      // the outline of the faces of the domain
    LineGrid sharedEdges;     // edges between two faces of the domain
    LineGrid edges;           // edges of one face of the domain
    LineGrid ringLines;       // constrained edges of air-gap rings and sector lines
    LineGrid boundaryLines;   // other constrained edges: region boundaries
    QVector<QPointF> smallFaces; // three corners per face below kSmallFaceArea
    QVector<QPointF> levelVertices;
    QVector<QPointF> freeVertices;
};

// What a paint takes from the item besides the drawing.
struct GraphicsMeshItem::Style
{
    QPen edges;
    QPen constraints;
    QPen vertices;
    QBrush faces;
    bool facesShown = true;
    bool outlinesShown = true;
    bool constraintsShown = true;
    bool extended = false;

    bool operator==(const Style &o) const
    {
        return edges == o.edges && constraints == o.constraints && vertices == o.vertices && faces == o.faces
            && facesShown == o.facesShown && outlinesShown == o.outlinesShown
            && constraintsShown == o.constraintsShown && extended == o.extended;
    }
};

// A picture to make of the item on a view, and the look it shows.
struct GraphicsMeshItem::PictureRequest : ViewPicture
{
    quint64 drawing = 0;
    Style style;
    QPainter::RenderHints hints;

    bool sameAs(const PictureRequest &o) const
    {
        return drawing == o.drawing && style == o.style && sameZoom(o.transform) && transform.dx() == o.transform.dx()
            && transform.dy() == o.transform.dy() && rect == o.rect && pixelRatio == o.pixelRatio;
    }
};

MeshDrawing::~MeshDrawing() = default;

std::unique_ptr<MeshDrawing> createMeshDrawing(CDT *cdt)
{
    return std::make_unique<GraphicsMeshItem>(cdt);
}

GraphicsMeshItem::GraphicsMeshItem(CDT *cdt)
    : CGAL::Qt::DelaunayMeshTriangulationGraphicsItem<CDT>(cdt)
{
    setVerticesPen(roundPen(QColor(0, 0, 255, 31), 5, false));
    setEdgesPen(roundPen(QColor(160, 160, 255), 0.5, true));
    setConstraintsPen(roundPen(QColor(255, 128, 128), 1.5, true));
    setFacesInDomainBrush(QBrush(QColor(255, 255, 255, 31), Qt::SolidPattern));
    setVisibleInsideEdges(true);
    // Paints learn what they expose; the picture stays between them.
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption);
    setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    update();
}

GraphicsMeshItem::~GraphicsMeshItem()
{
    // A picture being made holds its own share of the drawing; its result is
    // left to the pool.
    if (m_making)
        m_making->disconnect();
}

void GraphicsMeshItem::setPictureThreshold(int faces)
{
    m_pictureFaces = std::max(0, faces);
    updatePictureMode();
    update();
}

void GraphicsMeshItem::updatePictureMode()
{
    // The picture is the cache of a large mesh; a small one is cached by the
    // view.
    const bool pictures = usesPictures();
    setCacheMode(pictures ? QGraphicsItem::NoCache : QGraphicsItem::DeviceCoordinateCache);
    m_pictureDue = pictures;
}

void GraphicsMeshItem::setPicturePool(QThreadPool *pool)
{
    m_pool = pool;
}

bool GraphicsMeshItem::isPictureDrawn() const
{
    return !m_pictureDue;
}

bool GraphicsMeshItem::usesPictures() const
{
    return t->dimension() == 2 && int(t->number_of_faces()) >= m_pictureFaces;
}

GraphicsMeshItem::Style GraphicsMeshItem::style() const
{
    Style s;
    s.edges = edgesPen();
    s.constraints = constraintsPen();
    s.vertices = verticesPen();
    s.faces = facesInDomainBrush();
    s.facesShown = visibleFacesInDomain();
    s.outlinesShown = visibleInsideEdges();
    s.constraintsShown = visibleConstraints();
    s.extended = m_extendedDisplay;
    return s;
}

void GraphicsMeshItem::modelChanged()
{
    if (!m_prepared) {
        m_drawing.reset();
        ++m_drawingNumber;
    }
    m_prepared = false;
    updatePictureMode();
    if (t->number_of_vertices() == 0)
        hide();
    else if (!isVisible())
        show();
    // The library only lets the box grow: start afresh so that a smaller mesh
    // gets a smaller box.
    bb_initialized = false;
    updateBoundingBox();
    update();
}

void GraphicsMeshItem::prepareModel()
{
    m_drawing.reset();
    ++m_drawingNumber;
    drawing();
    m_prepared = true;
}

void GraphicsMeshItem::setExtendedDisplay(bool on)
{
    if (on == m_extendedDisplay)
        return;
    m_extendedDisplay = on;
    // The picture kept from before has no marks, or has them.
    m_pictureDue = usesPictures();
    update();
}

const GraphicsMeshItem::Drawing &GraphicsMeshItem::drawing()
{
    if (m_drawing)
        return *m_drawing;
    m_drawing = std::make_shared<Drawing>();
    Drawing &d = *m_drawing;
    if (t->dimension() < 2)
        return d;

    // The domain's outline: every edge of a face of the domain whose other
    // side is not, counter-clockwise around the domain, chained into closed
    // loops (at every vertex as many leave as arrive).
    struct Directed
    {
        const void *from;
        const void *to;
        QPointF p;
    };
    QVector<Directed> border;
    QVector<QLineF> edges;
    for (auto f = t->finite_faces_begin(); f != t->finite_faces_end(); ++f) {
        if (!f->is_in_domain())
            continue;
        const QPointF p[3] = {CDT::toQPointF(f->vertex(0)->point()), CDT::toQPointF(f->vertex(1)->point()),
                              CDT::toQPointF(f->vertex(2)->point())};
        if (signedArea(p[0], p[1], p[2]) < kSmallFaceArea)
            d.smallFaces << p[0] << p[1] << p[2];
        for (int i = 0; i < 3; ++i) {
            const auto n = f->neighbor(i);
            if (!t->is_infinite(n) && n->is_in_domain())
                continue;
            border.push_back({&*f->vertex(CDT::ccw(i)), &*f->vertex(CDT::cw(i)), p[CDT::ccw(i)]});
        }
    }
    QHash<const void *, QVector<int>> leaving;
    leaving.reserve(border.size());
    for (int i = 0; i < border.size(); ++i)
        leaving[border.at(i).from].push_back(i);
    QVector<bool> used(border.size(), false);
    for (int start = 0; start < border.size(); ++start) {
        if (used.at(start))
            continue;
        d.domain.moveTo(border.at(start).p);
        int e = start;
        while (e >= 0) {
            used[e] = true;
            QVector<int> &next = leaving[border.at(e).to];
            e = -1;
            while (!next.isEmpty()) {
                const int candidate = next.takeLast();
                if (!used.at(candidate)) {
                    e = candidate;
                    d.domain.lineTo(border.at(e).p);
                    break;
                }
            }
        }
        d.domain.closeSubpath();
    }
    d.domain.setFillRule(Qt::WindingFill);

    QVector<QLineF> shared;
    QVector<QLineF> rings;
    QVector<QLineF> boundaries;
    for (auto e = t->finite_edges_begin(); e != t->finite_edges_end(); ++e) {
        const auto a = e->first->vertex(CDT::ccw(e->second));
        const auto b = e->first->vertex(CDT::cw(e->second));
        const QLineF line(CDT::toQPointF(a->point()), CDT::toQPointF(b->point()));
        const auto other = e->first->neighbor(e->second);
        const int faces = int(!t->is_infinite(e->first) && e->first->is_in_domain())
            + int(!t->is_infinite(other) && other->is_in_domain());
        if (faces == 2)
            shared << line;
        else if (faces == 1)
            edges << line;
        if (t->is_constrained(*e)) {
            const bool ring = a->level() == MeshLevel::Ring && b->level() == MeshLevel::Ring;
            (ring ? rings : boundaries) << line;
        }
    }
    d.sharedEdges.build(shared);
    d.edges.build(edges);
    d.ringLines.build(rings);
    d.boundaryLines.build(boundaries);

    for (auto v = t->finite_vertices_begin(); v != t->finite_vertices_end(); ++v)
        (v->level() != MeshLevel::Free ? d.levelVertices : d.freeVertices) << CDT::toQPointF(v->point());
    return d;
}

void GraphicsMeshItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    painter->setPen(edgesPen());
    if (t->dimension() < 2)
        return;
    QRectF exposed = option ? option->exposedRect : QRectF();
    if (!exposed.isNull()) {
        // Wide lines and the marks of the extended display reach a few pixels
        // beyond what they join.
        const double scale = std::sqrt(std::abs(painter->worldTransform().determinant()));
        const double margin = scale > 0 ? 6.0 / scale : 0.0;
        exposed.adjust(-margin, -margin, margin, margin);
    }
    // Pictures go to views; a picture of the scene for a file or a printer is
    // drawn line by line.
    if (widget && usesPictures() && painter->worldTransform().type() <= QTransform::TxRotate)
        paintFromPicture(painter, exposed, widget);
    else
        paintFaces(painter, exposed);
}

void GraphicsMeshItem::paintFromPicture(QPainter *painter, const QRectF &exposed, QWidget *widget)
{
    const QTransform transform = painter->worldTransform();
    PictureRequest wanted;
    wanted.drawing = m_drawingNumber.load();
    wanted.style = style();
    wanted.transform = transform;
    // The part of the view the item covers, a pixel more around.
    wanted.rect = transform.mapRect(boundingRect()).toAlignedRect().adjusted(-8, -8, 8, 8) & widget->rect();
    wanted.pixelRatio = widget->devicePixelRatioF();
    wanted.hints = painter->renderHints();
    const QRect needed = (exposed.isNull() ? wanted.rect : transform.mapRect(exposed).toAlignedRect()) & wanted.rect;
    if (wanted.rect.isEmpty() || needed.isEmpty())
        return;

    const Picture *picture = m_picture.get();
    const bool ofThisMesh = picture && picture->drawing == wanted.drawing;
    const bool ready = ofThisMesh && picture->style == wanted.style
        && picture->pixelRatio == wanted.pixelRatio && picture->sameZoom(transform);
    QTransform place = ofThisMesh ? picture->placement(transform) : QTransform();
    if (ready) {
        // The same zoom: the picture is moved by whole pixels.
        place = QTransform::fromTranslate(std::round(place.dx()), std::round(place.dy()));
        if (place.mapRect(QRect(QPoint(0, 0), picture->rect.size())).contains(needed)) {
            painter->save();
            painter->setWorldTransform(place);
            painter->drawImage(QPointF(0, 0), picture->image);
            painter->restore();
            m_pictureDue = false;
            return;
        }
    }

    // A stand-in until the picture of this view is made: the picture of
    // before where it has one, else the domain and its region boundaries.
    requestPicture(wanted);
    painter->save();
    if (ofThisMesh) {
        painter->setWorldTransform(place);
        painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter->drawImage(QPointF(0, 0), picture->image);
    } else {
        const Drawing &d = drawing();
        if (visibleFacesInDomain())
            painter->fillPath(d.domain, facesInDomainBrush());
        if (visibleConstraints()) {
            painter->setBrush(Qt::NoBrush);
            painter->setPen(constraintsPen());
            d.boundaryLines.draw(painter, exposed);
        }
    }
    painter->restore();
}

void GraphicsMeshItem::requestPicture(const PictureRequest &request)
{
    m_pictureDue = true;
    if (m_wanted && m_wanted->sameAs(request))
        return;
    m_wanted = std::make_unique<PictureRequest>(request);
    if (!m_making || !m_making->isRunning())
        startPicture();
}

void GraphicsMeshItem::startPicture()
{
    // A hidden item may be in a build, whose worker gathers the next drawing.
    if (!isVisible() || m_wanted->drawing != m_drawingNumber.load()) {
        m_wanted.reset();
        return;
    }
    if (!m_making) {
        m_making = std::make_unique<QFutureWatcher<Picture>>();
        QObject::connect(m_making.get(), &QFutureWatcherBase::finished, m_making.get(), [this] { pictureMade(); });
    }
    const QPainterPath domain = ownCopy(drawing().domain);
    m_making->setFuture(QtConcurrent::run(m_pool ? m_pool : QThreadPool::globalInstance(), &GraphicsMeshItem::makePicture,
                                          std::shared_ptr<const Drawing>(m_drawing), domain, *m_wanted));
}

void GraphicsMeshItem::pictureMade()
{
    Picture made = m_making->result();
    const bool current = made.drawing == m_drawingNumber.load();
    if (current)
        m_picture = std::make_unique<Picture>(std::move(made));
    if (m_wanted && current && m_picture->sameAs(*m_wanted)) {
        m_wanted.reset();
        m_pictureDue = false;
    } else if (m_wanted) {
        // Something else was asked for meanwhile.
        startPicture();
    }
    update();
}

GraphicsMeshItem::Picture GraphicsMeshItem::makePicture(const std::shared_ptr<const Drawing> &drawing,
                                                        const QPainterPath &domain, const PictureRequest &request)
{
    Picture picture = request;
    QRectF shown;
    const QTransform toPicture = picture.startImage(&shown);
    QPainter painter(&picture.image);
    painter.setRenderHints(request.hints);
    painter.setWorldTransform(toPicture);
    paintDrawing(&painter, *drawing, domain, request.style, shown);
    return picture;
}

void GraphicsMeshItem::paintFaces(QPainter *painter, const QRectF &exposed)
{
    const Drawing &d = drawing();
    paintDrawing(painter, d, d.domain, style(), exposed);
}

void GraphicsMeshItem::paintDrawing(QPainter *painter, const Drawing &d, const QPainterPath &domain, const Style &style,
                                    const QRectF &exposed)
{
    const bool faces = style.facesShown;
    const bool outlines = style.outlinesShown;
    if (faces) {
        painter->fillPath(domain, style.faces);
        if (style.extended && !d.smallFaces.isEmpty()) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(QBrush(QColor(200, 255, 200, 63), Qt::SolidPattern));
            for (int i = 0; i + 2 < d.smallFaces.size(); i += 3)
                painter->drawPolygon(d.smallFaces.constData() + i, 3);
        }
    }
    painter->setBrush(Qt::NoBrush);
    if (outlines) {
        painter->setPen(style.edges);
        d.edges.draw(painter, exposed);
        painter->setPen(sharedEdgePen(style.edges));
        d.sharedEdges.draw(painter, exposed);
    }

    if (style.constraintsShown) {
        painter->setPen(style.edges);
        d.ringLines.draw(painter, exposed);
        painter->setPen(style.constraints);
        d.boundaryLines.draw(painter, exposed);
    }

    if (style.extended) {
        // The marks keep their size in pixels at every zoom.
        const QTransform transform = painter->worldTransform();
        painter->resetTransform();
        auto marks = [&](const QVector<QPointF> &points, const QPen &pen) {
            QVector<QPointF> shown;
            shown.reserve(points.size());
            for (const QPointF &p : points)
                if (exposed.isNull() || exposed.contains(p))
                    shown << transform.map(p);
            painter->setPen(pen);
            painter->drawPoints(shown.constData(), shown.size());
        };
        marks(d.freeVertices, style.vertices);
        marks(d.levelVertices, roundPen(QColor(255, 0, 0, 63), 9, false));
        QVector<QPointF> centres;
        for (int i = 0; i + 2 < d.smallFaces.size(); i += 3)
            centres << (d.smallFaces.at(i) + d.smallFaces.at(i + 1) + d.smallFaces.at(i + 2)) / 3.0;
        marks(centres, roundPen(QColor(0, 255, 0, 64), 7, false));
        painter->setWorldTransform(transform);
    }
}
