#pragma once

#include "geometry/regionmaterial.h"
#include "geometry/viewpicture.h"

#include <QHash>
#include <QObject>
#include <QPainter>
#include <QPainterPath>
#include <QSharedPointer>
#include <QVector>

#include <memory>

class QGraphicsScene;
class QThreadPool;
class Subdomain;
struct RegionPictureRound;

// A region's picture on a view, and the look it shows.
struct RegionPicture : ViewPicture
{
    bool selected = false;
    const RegionMaterial *material = nullptr;
};

// Makes the pictures of the regions of a scene off the window's thread: the
// requests of one paint are gathered and made together, on the next turn of
// the event loop, by a few tasks of the pool that share them out, the costliest
// first (a costly picture in bands of rows); each picture goes to its region,
// which is repainted.  A child of its scene.
class RegionPictureMaker : public QObject
{
    Q_OBJECT

public:
    struct Job
    {
        Subdomain *region = nullptr;
        quint64 serial = 0; // the region's: its address may serve a later one
        quint64 ticket = 0;
        QPainterPath path;
        QSharedPointer<RegionMaterial> material;
        QPainter::RenderHints hints;
        RegionPicture picture; // all but the image
    };

    // The scene's maker, made on first use.
    static RegionPictureMaker *of(QGraphicsScene *scene);
    // Pictures are made on this pool (the global one unless set).
    static void setPool(QThreadPool *pool);
    // True while pictures of the scene's regions are asked for or being made.
    static bool isMaking(const QGraphicsScene *scene);

    void request(Job job);
    // A picture for the region is asked for or being made.
    bool isPending(const Subdomain *region) const;
    // The region goes: nothing more is delivered to it.
    void forget(const Subdomain *region);

    ~RegionPictureMaker() override;

private:
    explicit RegionPictureMaker(QGraphicsScene *scene);
    void start();
    void deliver(RegionPictureRound &round, const QVector<int> &finished);

    QVector<Job> m_waiting;
    // The region (by serial) waiting for a picture, and the ticket of its last
    // request.
    struct Pending
    {
        Subdomain *region = nullptr;
        quint64 ticket = 0;
    };
    QHash<quint64, Pending> m_pending;
    int m_running = 0;
    bool m_startQueued = false;
};
