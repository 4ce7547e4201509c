// Regions drawn on a view from pictures made on a pool: nothing of them is
// drawn on the window's thread while the pool makes them, the pictures then
// show by themselves as the regions drawn directly show, a zoom shows the
// pictures of before scaled until the new ones come, and a region that goes
// meanwhile gets nothing (nor does a new region at its address); a costly picture is made in bands by several of the
// pool's threads at once, which join without a seam.
#include "../common/poolblocker.h"
#include "geometry/regionpicturemaker.h"
#include "geometry/subdomain.h"
#include "materials/ironmaterial.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QSemaphore>
#include <QThreadPool>
#include <QtTest>

#include <atomic>
#include <cmath>

namespace {
// Pixels not white.
int ink(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() < 250 || c.green() < 250 || c.blue() < 250;
        }
    return count;
}

// The share of pixels that differ by more than the tolerance in a channel.
double differing(const QImage &a, const QImage &b, int tolerance)
{
    if (a.size() != b.size())
        return 1.0;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            count += std::abs(p.red() - q.red()) > tolerance || std::abs(p.green() - q.green()) > tolerance
                || std::abs(p.blue() - q.blue()) > tolerance;
        }
    return double(count) / (a.width() * a.height());
}

// Where the paints of GatedIron wait until the test opens it; it counts how
// many wait at once.
struct Gate
{
    std::atomic<int> waiting {0};
    std::atomic<int> most {0};
    QSemaphore passes;
    ~Gate() { open(); }
    void open() { passes.release(1 << 20); }
};
Gate *gate = nullptr;

class GatedIron : public IronMaterial
{
public:
    QSharedPointer<AbstractMaterial> clone() const override { return QSharedPointer<GatedIron>::create(*this); }
    void paint(QPainter *painter, const QPainterPath &path, double scale, const QRectF &exposedRect,
               bool noOutline) const override
    {
        if (gate) {
            const int now = ++gate->waiting;
            for (int most = gate->most; now > most && !gate->most.compare_exchange_weak(most, now);) {
            }
            gate->passes.tryAcquire(1, 30000);
            --gate->waiting;
        }
        IronMaterial::paint(painter, path, scale, exposedRect, noOutline);
    }
};

// A view of a grid of iron squares drawn from pictures made on a pool of
// one thread.
struct Fixture
{
    QThreadPool pool;
    QGraphicsScene scene;
    QGraphicsView view {&scene};
    QList<Subdomain *> regions;

    Fixture()
    {
        pool.setMaxThreadCount(1);
        RegionPictureMaker::setPool(&pool);
        const IronMaterial iron;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                QPainterPath path;
                path.addRect(i * 10, j * 10, 9, 9);
                path.closeSubpath();
                auto *region = new Subdomain(1 + 4 * i + j, SegmentList(), path);
                region->setMaterial(iron);
                region->setDrawnFromPictures(true);
                scene.addItem(region);
                regions << region;
            }
        view.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setSceneRect(-40, -40, 120, 120);
        view.resize(300, 300);
        view.setTransform(QTransform::fromScale(5, 5));
        view.centerOn(20, 20);
    }
    ~Fixture()
    {
        scene.clear();
        RegionPictureMaker::setPool(nullptr);
    }
    bool settled() const
    {
        return !RegionPictureMaker::isMaking(&scene)
            && std::all_of(regions.cbegin(), regions.cend(), [](const Subdomain *r) { return r->hasPicture(); });
    }
    QImage grab() { return view.viewport()->grab().toImage(); }
    // The view as shown from the pictures is the view with its regions drawn
    // directly (which ink at least so many pixels).
    bool showsAsDrawnDirectly(int inked)
    {
        const QImage pictures = grab();
        for (Subdomain *region : regions)
            region->setDrawnFromPictures(false);
        const QImage direct = grab();
        const double share = differing(pictures, direct, 12);
        if (ink(direct) > inked && share < 0.005)
            return true;
        qWarning("ink %d, differing %g", ink(direct), share);
        return false;
    }
};
} // namespace

class TestRegionPictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void viewShowsPicturesMadeOnThePool()
    {
        Fixture f;
        {
            PoolBlocker hold(&f.pool);
            f.view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f.view));
            QCOMPARE(ink(f.grab()), 0);
            QVERIFY(RegionPictureMaker::isMaking(&f.scene));
        }
        QTRY_VERIFY_WITH_TIMEOUT(f.settled(), 30000);
        QVERIFY(ink(f.grab()) > 300 * 300 / 3);

        // A zoom: the pictures of before, scaled, until the new ones come.
        {
            PoolBlocker hold(&f.pool);
            f.view.scale(1.4, 1.4);
            QVERIFY(ink(f.grab()) > 300 * 300 / 3);
            QVERIFY(RegionPictureMaker::isMaking(&f.scene));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!RegionPictureMaker::isMaking(&f.scene), 30000);
        QVERIFY(f.showsAsDrawnDirectly(300 * 300 / 3));
    }

    void costlyPictureMadeInBands()
    {
        Gate closed;
        gate = &closed;
        Fixture f;
        // Whatever happens, the gate opens before the pool is waited for.
        const auto opened = qScopeGuard([&closed] {
            closed.open();
            gate = nullptr;
        });
        f.pool.setMaxThreadCount(4);
        // A disc of many sides spanning the view, behind the squares.
        QPainterPath disc;
        const int sides = 20000;
        for (int i = 0; i < sides; ++i) {
            const double angle = 2 * M_PI * i / sides;
            const QPointF p(20 + 45 * std::cos(angle), 20 + 45 * std::sin(angle));
            if (i == 0)
                disc.moveTo(p);
            else
                disc.lineTo(p);
        }
        disc.closeSubpath();
        auto *costly = new Subdomain(99, SegmentList(), disc);
        costly->setMaterial(GatedIron());
        costly->setDrawnFromPictures(true);
        costly->setZValue(-1);
        f.scene.addItem(costly);
        f.view.setTransform(QTransform::fromScale(3, 3));
        f.view.centerOn(20, 20);

        f.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        f.grab();
        // Several tasks are in the disc's paint at once.
        QTRY_VERIFY_WITH_TIMEOUT(closed.most >= 2, 30000);
        QVERIFY(!costly->hasPicture());
        closed.open();
        f.regions << costly;
        QTRY_VERIFY_WITH_TIMEOUT(f.settled(), 30000);

        // The bands join without a seam.
        QVERIFY(f.showsAsDrawnDirectly(300 * 300 / 2));
    }

    void regionGoneWhilePictureIsMade()
    {
        Fixture f;
        {
            PoolBlocker hold(&f.pool);
            f.view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f.view));
            f.grab();
            QVERIFY(RegionPictureMaker::isMaking(&f.scene));
            delete f.regions.takeFirst();
        }
        QTRY_VERIFY_WITH_TIMEOUT(f.settled(), 30000);
        QVERIFY(ink(f.grab()) > 300 * 300 / 4);
    }

    void pictureOfRegionGoneSkipsNewRegionAtItsAddress()
    {
        Gate closed;
        gate = &closed;
        Fixture f;
        // One place in memory for a region and the one made after it goes.
        alignas(Subdomain) unsigned char place[sizeof(Subdomain)];
        Subdomain *region = nullptr;
        auto makeRegion = [&](double x) {
            QPainterPath path;
            path.addRect(x, 0, 9, 39);
            path.closeSubpath();
            region = new (place) Subdomain(50, SegmentList(), path);
            region->setMaterial(GatedIron());
            region->setDrawnFromPictures(true);
            f.scene.addItem(region);
        };
        const auto cleanup = qScopeGuard([&] {
            closed.open();
            f.pool.waitForDone();
            gate = nullptr;
            if (region)
                region->~Subdomain();
        });
        makeRegion(40);
        f.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        f.grab();
        // Its picture is being made when it goes; the next region at its
        // address asks for its own, which waits at the gate.
        QTRY_COMPARE_WITH_TIMEOUT(closed.waiting.load(), 1, 30000);
        region->~Subdomain();
        region = nullptr;
        makeRegion(-9);
        f.grab();
        closed.passes.release(1);
        // The first round has come; the new region's picture is at the gate.
        QTRY_VERIFY_WITH_TIMEOUT(closed.waiting == 1 && std::all_of(f.regions.cbegin(), f.regions.cend(),
                                                                    [](const Subdomain *r) { return r->hasPicture(); }),
                                 30000);
        QVERIFY(!region->hasPicture());

        closed.open();
        f.regions << region;
        QTRY_VERIFY_WITH_TIMEOUT(f.settled(), 30000);
        QVERIFY(f.showsAsDrawnDirectly(300 * 300 / 3));
    }
};

QTEST_MAIN(TestRegionPictures)
#include "tst_regionpictures.moc"
