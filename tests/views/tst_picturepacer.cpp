// A view shares the window's time among the regions that make their pictures
// in one paint; the rest follow in later turns, and nothing waits for ever.
#include "geometry/picturepacer.h"
#include "geometry/subdomain.h"
#include "views/rulezoomviewer.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

constexpr int kRegions = 12;

// A clock that moves on by `step` ms each time it is read.
PicturePacer::Clock steppingClock(qint64 step)
{
    auto time = std::make_shared<qint64>(0);
    return [time, step] { return *time += step; };
}

QPainterPath square(int i)
{
    QPainterPath path;
    path.addRect(QRectF(i * 12.0, 0, 10, 10));
    return path;
}

} // namespace

class TestPicturePacer : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { PicturePacer::setClock({}); }

    void viewPaintsInSlices_data()
    {
        QTest::addColumn<qint64>("step");
        QTest::newRow("a few regions per slice") << qint64(20);
        QTest::newRow("one region per slice") << qint64(1000);
    }

    // The first paint makes some pictures and leaves the rest; later turns
    // make every one of them.
    void viewPaintsInSlices()
    {
        QFETCH(qint64, step);
        QGraphicsScene scene;
        std::vector<std::unique_ptr<Subdomain>> regions;
        for (int i = 0; i < kRegions; ++i) {
            regions.push_back(std::make_unique<Subdomain>(i + 1, SegmentList(), square(i)));
            scene.addItem(regions.back().get());
        }
        RuleZoomViewer view;
        view.setScene(&scene);
        view.resize(600, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.zoomFit();
        PicturePacer::setClock(steppingClock(step));
        for (auto &region : regions)
            region->update();
        view.viewport()->repaint();
        const int waiting = PicturePacer::pending();
        QVERIFY2(waiting > 0 && waiting < kRegions, qPrintable(QString::number(waiting)));
        QTRY_COMPARE(PicturePacer::pending(), 0);
    }

    // Pictures and prints of a scene are made whole, whatever the time.
    void renderOutsideViewDrawsAll()
    {
        QGraphicsScene scene;
        std::vector<std::unique_ptr<Subdomain>> regions;
        for (int i = 0; i < kRegions; ++i) {
            regions.push_back(std::make_unique<Subdomain>(i + 1, SegmentList(), square(i)));
            regions.back()->setCacheMode(QGraphicsItem::NoCache);
            scene.addItem(regions.back().get());
        }
        PicturePacer::setClock(steppingClock(1000));
        QImage image(400, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        scene.render(&painter);
        painter.end();
        QCOMPARE(PicturePacer::pending(), 0);
    }
};

QTEST_MAIN(TestPicturePacer)
#include "tst_picturepacer.moc"
