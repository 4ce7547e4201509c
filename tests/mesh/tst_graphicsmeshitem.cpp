// The item that draws the mesh: shown only with vertices, bounds that follow
// the mesh both ways, ring lines in the edge colour and region boundaries in
// the constraint colour, and the extended display's marks.
#include "../common/poolblocker.h"
#include "mesh/cdt.h"
#include "mesh/graphicsmeshitem.h"
#include "mesh/meshrefinement.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QThreadPool>
#include <QtTest>

#include <climits>
#include <cmath>

namespace {
// Renders the scene rectangle 1:k onto a white image, y up.
QImage render(QGraphicsScene &scene, const QRectF &rect, double k)
{
    QImage image(int(rect.width() * k), int(rect.height() * k), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    scene.render(&painter, QRectF(0, 0, image.width(), image.height()), rect);
    return image;
}

QColor at(const QImage &image, const QRectF &rect, double k, const QPointF &p)
{
    return image.pixelColor(int((p.x() - rect.left()) * k), int((p.y() - rect.top()) * k));
}

// The item painted 1:k onto a grey image (its faint fill shows), without
// antialiasing, as a view exposes the given part of it.
QImage paintExposed(GraphicsMeshItem &item, const QRectF &rect, double k, const QRectF &exposed)
{
    QImage image(int(rect.width() * k), int(rect.height() * k), QImage::Format_ARGB32);
    image.fill(QColor(128, 128, 128));
    QPainter painter(&image);
    painter.scale(k, k);
    painter.translate(-rect.topLeft());
    QStyleOptionGraphicsItem option;
    option.exposedRect = exposed;
    item.paint(&painter, &option, nullptr);
    return image;
}

// The same mesh drawn the plain way: every face of the domain a polygon of its
// own, filled and outlined, then the constrained edges.
QImage paintFaceByFace(const CDT &cdt, GraphicsMeshItem &item, const QRectF &rect, double k)
{
    QImage image(int(rect.width() * k), int(rect.height() * k), QImage::Format_ARGB32);
    image.fill(QColor(128, 128, 128));
    QPainter painter(&image);
    painter.scale(k, k);
    painter.translate(-rect.topLeft());
    painter.setPen(item.edgesPen());
    painter.setBrush(item.facesInDomainBrush());
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
        if (!f->is_in_domain())
            continue;
        const QPointF p[3] = {CDT::toQPointF(f->vertex(0)->point()), CDT::toQPointF(f->vertex(1)->point()),
                              CDT::toQPointF(f->vertex(2)->point())};
        painter.drawPolygon(p, 3);
    }
    painter.setPen(item.constraintsPen());
    for (auto e = cdt.finite_edges_begin(); e != cdt.finite_edges_end(); ++e)
        if (cdt.is_constrained(*e))
            painter.drawLine(CDT::toQPointF(e->first->vertex(CDT::ccw(e->second))->point()),
                             CDT::toQPointF(e->first->vertex(CDT::cw(e->second))->point()));
    return image;
}

bool close(const QColor &p, const QColor &q, int tolerance)
{
    return std::abs(p.red() - q.red()) <= tolerance && std::abs(p.green() - q.green()) <= tolerance
        && std::abs(p.blue() - q.blue()) <= tolerance;
}

// The share of the pixels of a column range of a that differ by more than
// the tolerance in a channel from every pixel of b within `reach` pixels (a
// line may fall a pixel aside when drawn another way).
double differing(const QImage &a, const QImage &b, int fromColumn, int toColumn, int tolerance, int reach = 0)
{
    int count = 0;
    int total = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = fromColumn; x < toColumn; ++x) {
            const QColor p = a.pixelColor(x, y);
            bool found = false;
            for (int dy = -reach; dy <= reach && !found; ++dy)
                for (int dx = -reach; dx <= reach && !found; ++dx)
                    found = b.valid(x + dx, y + dy) && close(p, b.pixelColor(x + dx, y + dy), tolerance);
            ++total;
            if (!found)
                ++count;
        }
    return total ? double(count) / total : 0.0;
}

bool near(const QColor &a, const QColor &b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Pixels of the image within the tolerance of the colour.
int ink(const QImage &image, const QColor &colour, int tolerance)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += near(image.pixelColor(x, y), colour, tolerance);
    return count;
}

// A square of region boundary, 0 to side both ways.
void boundarySquare(CDT &cdt, double side)
{
    const QPointF corner[4] = {{0, 0}, {side, 0}, {side, side}, {0, side}};
    for (int i = 0; i < 4; ++i)
        cdt.insertSegment(corner[i], corner[(i + 1) % 4], MeshLevel::Boundary);
}

// Free points scattered over that square, whose edges fill it with the light
// blue of the edges pen.
void scatterPoints(CDT &cdt, double side)
{
    for (double x = 1.3; x < side; x += 1.7)
        for (double y = 0.9; y < side; y += 1.9)
            cdt.insertPoint(QPointF(x, y));
}

} // namespace

class TestGraphicsMeshItem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void visibilityAndBounds()
    {
        CDT cdt;
        QGraphicsScene scene;
        GraphicsMeshItem item(&cdt);
        scene.addItem(&item);
        item.modelChanged();
        QVERIFY(!item.isVisible());

        for (const QPointF &p : {QPointF(0, 0), QPointF(10, 0), QPointF(10, 5), QPointF(0, 5)})
            cdt.insertPoint(p);
        item.modelChanged();
        QVERIFY(item.isVisible());
        QCOMPARE(item.boundingRect(), QRectF(0, 0, 10, 5));

        // A smaller mesh gives a smaller box.
        cdt.clear();
        for (const QPointF &p : {QPointF(1, 1), QPointF(3, 1), QPointF(2, 2)})
            cdt.insertPoint(p);
        item.modelChanged();
        QCOMPARE(item.boundingRect(), QRectF(1, 1, 2, 1));

        cdt.clear();
        item.modelChanged();
        QVERIFY(!item.isVisible());
    }

    void colours()
    {
        // A square of region boundary (level 2) split by a ring line (level 1).
        CDT cdt;
        const QPointF p[4] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
        for (int i = 0; i < 4; ++i)
            cdt.insertSegment(p[i], p[(i + 1) % 4], MeshLevel::Boundary);
        cdt.insertSegment(QPointF(0, 10), QPointF(20, 10), MeshLevel::Ring);
        markMeshDomain(cdt, {});
        QGraphicsScene scene;
        GraphicsMeshItem item(&cdt);
        item.modelChanged();
        scene.addItem(&item);
        const QRectF rect(-2, -2, 24, 24);
        const QImage image = render(scene, rect, 10);
        QVERIFY(near(at(image, rect, 10, QPointF(10, 10)), QColor(160, 160, 255), 60));
        QVERIFY(near(at(image, rect, 10, QPointF(10, 0)), QColor(255, 128, 128), 60));
        QVERIFY(near(at(image, rect, 10, QPointF(-1, -1)), Qt::white, 0));
    }

    void extendedDisplay()
    {
        // A face of 0.0009 mm squared next to a face of 0.001.
        CDT cdt;
        cdt.insertSegment(QPointF(0, 0), QPointF(0.06, 0), MeshLevel::Boundary);
        cdt.insertSegment(QPointF(0.06, 0), QPointF(0, 0.03), MeshLevel::Boundary);
        cdt.insertSegment(QPointF(0, 0.03), QPointF(0, 0), MeshLevel::Boundary);
        cdt.insertSegment(QPointF(10, 0), QPointF(10.05, 0), MeshLevel::Boundary);
        cdt.insertSegment(QPointF(10.05, 0), QPointF(10, 0.04), MeshLevel::Boundary);
        cdt.insertSegment(QPointF(10, 0.04), QPointF(10, 0), MeshLevel::Boundary);
        cdt.insertPoint(QPointF(5, 5));
        markMeshDomain(cdt, {});
        for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
            const double x = f->vertex(0)->point().x() + f->vertex(1)->point().x() + f->vertex(2)->point().x();
            f->set_in_domain(x < 1 || (x > 29 && x < 31));
        }
        QGraphicsScene scene;
        GraphicsMeshItem item(&cdt);
        item.modelChanged();
        scene.addItem(&item);
        const QRectF rect(-1, -1, 12, 7);
        const double k = 40;
        const QImage plain = render(scene, rect, k);
        item.setExtendedDisplay(true);
        const QImage extended = render(scene, rect, k);
        // The small face gets a green dot, the face of 0.001 none; every vertex
        // a mark of its level.
        const QColor small = at(extended, rect, k, QPointF(0.02, 0.01));
        const QColor equal = at(extended, rect, k, QPointF(10.0167, 0.0133));
        QVERIFY2(small.green() - small.red() > equal.green() - equal.red() + 10,
                 qPrintable(QStringLiteral("%1 %2").arg(small.name(), equal.name())));
        QVERIFY(at(plain, rect, k, QPointF(0.02, 0.01)) != small);
        const QColor free = at(extended, rect, k, QPointF(5, 5));
        QVERIFY(free.blue() > free.red());
        QVERIFY(at(plain, rect, k, QPointF(5, 5)) == Qt::white);
        const QColor boundary = at(extended, rect, k, QPointF(10.05, 0));
        QVERIFY(boundary.red() > boundary.blue());
    }

    // A paint that exposes part of the mesh draws that part as the whole mesh
    // drawn face by face shows it; the rest of the picture is left alone.
    void exposedPartDrawnLikeEveryFace()
    {
        CDT cdt;
        boundarySquare(cdt, 20);
        cdt.insertSegment(QPointF(5, 5), QPointF(15, 5), MeshLevel::Boundary);
        scatterPoints(cdt, 20);
        markMeshDomain(cdt, {});
        GraphicsMeshItem item(&cdt);
        item.modelChanged();
        const QRectF rect(-1, -1, 22, 22);
        const double k = 20;
        const QImage reference = paintFaceByFace(cdt, item, rect, k);
        const QImage whole = paintExposed(item, rect, k, item.boundingRect());
        QVERIFY(differing(whole, reference, 0, whole.width(), 24, 1) < 0.01);
        QVERIFY(differing(reference, whole, 0, whole.width(), 24, 1) < 0.01);

        // The left half exposed: drawn there as in the whole picture, nothing
        // drawn further right than a line's width.
        const QImage left = paintExposed(item, rect, k, QRectF(0, 0, 10, 20));
        const int cut = int((10 - rect.left()) * k);
        QVERIFY(differing(left, whole, 0, cut - 2, 0) == 0.0);
        QImage blank(left.size(), QImage::Format_ARGB32);
        blank.fill(QColor(128, 128, 128));
        QVERIFY(differing(left, blank, 0, cut - 2, 8) > 0.5);
    }

    // On a view, a mesh drawn from pictures made on the pool: while the pool
    // makes one, a paint on the window's thread shows a stand-in (the domain
    // and its boundaries, or the picture of before at the new zoom, never a
    // picture of another mesh); the picture then shows by itself, as the
    // same view draws the lines one by one.
    void viewShowsPictureMadeOnThePool()
    {
        const QColor edge(160, 160, 255);
        const QColor boundary(255, 128, 128);
        QThreadPool pool;
        pool.setMaxThreadCount(1);
        CDT cdt;
        boundarySquare(cdt, 20);
        scatterPoints(cdt, 20);
        markMeshDomain(cdt, {});
        // The item leaves the scene before the scene goes.
        QGraphicsScene scene;
        GraphicsMeshItem item(&cdt);
        item.setPicturePool(&pool);
        item.setPictureThreshold(0);
        scene.addItem(&item);
        QGraphicsView view(&scene);
        view.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setSceneRect(-30, -30, 80, 80);
        view.resize(400, 400);
        view.setTransform(QTransform::fromScale(12, 12));
        view.centerOn(10, 10);

        auto lineByLine = [&] {
            item.setPictureThreshold(INT_MAX);
            const QImage image = view.viewport()->grab().toImage();
            item.setPictureThreshold(0);
            return image;
        };
        auto settled = [&] {
            [&] { QTRY_VERIFY_WITH_TIMEOUT(item.isPictureDrawn(), 30000); }();
            return view.viewport()->grab().toImage();
        };

        {
            PoolBlocker hold(&pool);
            view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&view));
            const QImage standIn = view.viewport()->grab().toImage();
            QVERIFY(!item.isPictureDrawn());
            QCOMPARE(ink(standIn, edge, 40), 0);
            QVERIFY(ink(standIn, boundary, 40) > 200);
        }
        QImage drawn = settled();
        QImage reference = lineByLine();
        QVERIFY(ink(drawn, edge, 40) > 500);
        QVERIFY(differing(drawn, reference, 0, drawn.width(), 12) < 0.005);

        // A zoom: the picture of before, scaled, until the new one is made.
        {
            PoolBlocker hold(&pool);
            view.scale(1.5, 1.5);
            const QImage standIn = view.viewport()->grab().toImage();
            QVERIFY(!item.isPictureDrawn());
            QVERIFY(ink(standIn, edge, 60) > 500);
        }
        drawn = settled();
        reference = lineByLine();
        QVERIFY(differing(drawn, reference, 0, drawn.width(), 12) < 0.005);

        // Another mesh: nothing of the picture of the old one.
        cdt.clear();
        cdt.insertSegment(QPointF(0, 0), QPointF(20, 0), MeshLevel::Boundary);
        cdt.insertSegment(QPointF(20, 0), QPointF(0, 20), MeshLevel::Boundary);
        cdt.insertSegment(QPointF(0, 20), QPointF(0, 0), MeshLevel::Boundary);
        markMeshDomain(cdt, {});
        {
            PoolBlocker hold(&pool);
            item.modelChanged();
            const QImage standIn = view.viewport()->grab().toImage();
            QCOMPARE(ink(standIn, edge, 40), 0);
        }
        drawn = settled();
        reference = lineByLine();
        QVERIFY(differing(drawn, reference, 0, drawn.width(), 12) < 0.005);
    }

    // The window's thread paints the domain as the stand-in while a pool
    // thread paints it into the picture: each paints a path of its own (a
    // path builds what a paint needs of it on its first paint, without a
    // lock).  Every round is a new mesh, whose domain nobody has painted;
    // the sanitizers catch two threads building one path's parts.
    void standInAndPicturePaintTheirOwnDomain()
    {
        QThreadPool pool;
        pool.setMaxThreadCount(1);
        CDT cdt;
        QGraphicsScene scene;
        GraphicsMeshItem item(&cdt);
        item.setPicturePool(&pool);
        item.setPictureThreshold(0);
        item.setVisibleInsideEdges(false);
        item.setVisibleConstraints(false);
        scene.addItem(&item);
        QGraphicsView view(&scene);
        view.resize(200, 200);
        view.setSceneRect(-12, -12, 24, 24);
        view.setTransform(QTransform::fromScale(8, 8));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // A disc of many sides: its domain's outline is long to build.
        const int sides = 3000;
        for (int round = 0; round < 40; ++round) {
            cdt.clear();
            for (int i = 0; i < sides; ++i) {
                const double a = 2 * M_PI * (i + round / 40.0) / sides;
                const double b = 2 * M_PI * (i + 1 + round / 40.0) / sides;
                cdt.insertSegment(QPointF(10 * std::cos(a), 10 * std::sin(a)),
                                  QPointF(10 * std::cos(b), 10 * std::sin(b)), MeshLevel::Boundary);
            }
            markMeshDomain(cdt, {});
            item.modelChanged();
            view.viewport()->grab();
            QTRY_VERIFY_WITH_TIMEOUT(item.isPictureDrawn(), 30000);
        }
    }
};

QTEST_MAIN(TestGraphicsMeshItem)
#include "tst_graphicsmeshitem.moc"
