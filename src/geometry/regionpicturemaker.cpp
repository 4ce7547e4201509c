#include "geometry/regionpicturemaker.h"

#include "geometry/pathitemfunctions.h"
#include "geometry/subdomain.h"

#include <QFutureWatcher>
#include <QGraphicsScene>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent>

#include <algorithm>
#include <atomic>
#include <memory>

// One paint's requests, shared by the tasks that make them: each task takes
// the next piece, the costliest first, until none is left.
struct RegionPictureRound
{
    // The rows [top, bottom) of one job's picture.
    struct Piece
    {
        int job = 0;
        int top = 0;
        int bottom = -1; // -1: the whole picture, its image made with it
        qint64 cost = 0;
    };

    QVector<RegionPictureMaker::Job> jobs;
    QVector<uchar *> bits; // the image memory of banded jobs
    QVector<Piece> pieces;
    std::unique_ptr<std::atomic<int>[]> left; // pieces of each job still to make
    std::atomic<int> next {0};
};

namespace {
QPointer<QThreadPool> picturePool;

constexpr int kMaxTasks = 8;
// A picture costlier than this (path elements, plus pixels / 16) is made in
// bands of rows by several tasks at once: the regions that span the machine
// (the yoke, the air gap) cost more than all the slots together.
constexpr qint64 kBandedCost = 8000;
// Each band draws the whole path clipped to its rows, which costs about a
// tenth of the whole picture: more bands than this cost more than they save
// on a busy machine.
constexpr int kMaxPictureBands = 4;
// Bands are whole multiples of this many rows, which keeps the selection's
// hatching (a pattern of 8 pixels) continuous across them.
constexpr int kBandRows = 16;

using Job = RegionPictureMaker::Job;

qint64 costOf(const Job &job)
{
    return job.path.elementCount() + qint64(job.picture.rect.width()) * job.picture.rect.height() / 16;
}

void paintRows(const Job &job, const QPainterPath &path, uchar *bits, int top, int bottom)
{
    const QImage &image = job.picture.image;
    // An image over the band's rows of the picture's memory, cleared here.
    QImage rows(bits + qsizetype(top) * image.bytesPerLine(), image.width(), bottom - top, image.bytesPerLine(),
                image.format());
    rows.setDevicePixelRatio(image.devicePixelRatio());
    rows.fill(Qt::transparent);
    QRectF shown;
    const QTransform toRows = job.picture.toRows(top, bottom, &shown);
    QPainter painter(&rows);
    painter.setRenderHints(job.hints);
    painter.setWorldTransform(toRows);
    Subdomain::paintRegion(&painter, path, job.material.data(), job.picture.selected, shown);
}

// Makes pieces until none is left; returns the jobs whose last piece it made.
QVector<int> makePieces(RegionPictureRound &round)
{
    QVector<int> finished;
    for (int i = round.next++; i < round.pieces.size(); i = round.next++) {
        const RegionPictureRound::Piece &piece = round.pieces.at(i);
        Job &job = round.jobs[piece.job];
        const QPainterPath path = ownCopy(job.path);
        if (piece.bottom < 0) {
            job.picture.allocateImage();
            paintRows(job, path, job.picture.image.bits(), 0, job.picture.image.height());
        } else {
            paintRows(job, path, round.bits.at(piece.job), piece.top, piece.bottom);
        }
        if (round.left[piece.job].fetch_sub(1, std::memory_order_acq_rel) == 1)
            finished.push_back(piece.job);
    }
    return finished;
}
} // namespace

RegionPictureMaker::RegionPictureMaker(QGraphicsScene *scene) : QObject(scene)
{
    setObjectName(QStringLiteral("RegionPictureMaker"));
}

RegionPictureMaker::~RegionPictureMaker()
{
    // Tasks still running hold copies of what they draw; their results go.
    for (QFutureWatcher<QVector<int>> *watcher : findChildren<QFutureWatcher<QVector<int>> *>())
        watcher->disconnect(this);
}

RegionPictureMaker *RegionPictureMaker::of(QGraphicsScene *scene)
{
    if (!scene)
        return nullptr;
    if (auto *maker = scene->findChild<RegionPictureMaker *>(QString(), Qt::FindDirectChildrenOnly))
        return maker;
    return new RegionPictureMaker(scene);
}

void RegionPictureMaker::setPool(QThreadPool *pool)
{
    picturePool = pool;
}

bool RegionPictureMaker::isMaking(const QGraphicsScene *scene)
{
    const auto *maker = scene ? scene->findChild<RegionPictureMaker *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    return maker && (!maker->m_pending.isEmpty() || maker->m_running > 0);
}

void RegionPictureMaker::request(Job job)
{
    // A task copies the job's path while the region's path, which shares its
    // data, is read on the window's thread.  Such a read writes nothing but
    // the bounds a path caches when first asked: they are made here, before
    // the task starts, and never again while the path is unchanged.
    job.path.boundingRect();
    job.path.controlPointRect();
    job.serial = job.region->serial();
    m_pending.insert(job.serial, {job.region, job.ticket});
    m_waiting.push_back(std::move(job));
    if (!m_startQueued) {
        // The rest of the paint adds its regions first.
        m_startQueued = true;
        QTimer::singleShot(0, this, [this] { start(); });
    }
}

bool RegionPictureMaker::isPending(const Subdomain *region) const
{
    return region && m_pending.contains(region->serial());
}

void RegionPictureMaker::forget(const Subdomain *region)
{
    m_pending.remove(region->serial());
    for (Job &job : m_waiting)
        if (job.serial == region->serial())
            job.region = nullptr;
}

void RegionPictureMaker::start()
{
    m_startQueued = false;
    auto round = QSharedPointer<RegionPictureRound>::create();
    QVector<Job> &jobs = round->jobs;
    jobs.swap(m_waiting);
    jobs.erase(std::remove_if(jobs.begin(), jobs.end(),
                              [this](const Job &job) {
                                  return !job.region || m_pending.value(job.serial).ticket != job.ticket;
                              }),
               jobs.end());
    if (jobs.isEmpty())
        return;
    QThreadPool *pool = picturePool ? picturePool.data() : QThreadPool::globalInstance();
    const int threads = std::clamp(pool->maxThreadCount(), 1, kMaxTasks);

    round->bits.fill(nullptr, jobs.size());
    round->left.reset(new std::atomic<int>[size_t(jobs.size())]);
    for (int j = 0; j < jobs.size(); ++j) {
        Job &job = jobs[j];
        const qint64 cost = costOf(job);
        const int height = int(job.picture.rect.height() * job.picture.pixelRatio);
        const int bands = threads < 2 || cost < kBandedCost
            ? 1
            : int(std::min<qint64>(
                {std::min(threads, kMaxPictureBands), cost / (kBandedCost / 2), std::max(1, height / kBandRows)}));
        if (bands == 1) {
            round->left[j] = 1;
            round->pieces.push_back({j, 0, -1, cost});
            continue;
        }
        // The bands draw into one image, made here and cleared by the bands
        // on the pool.
        job.picture.allocateImage();
        round->bits[j] = job.picture.image.bits();
        const int rowCount = job.picture.image.height();
        const int step = ((rowCount + bands - 1) / bands + kBandRows - 1) / kBandRows * kBandRows;
        round->left[j] = (rowCount + step - 1) / step;
        for (int top = 0; top < rowCount; top += step)
            round->pieces.push_back({j, top, std::min(top + step, rowCount), cost / bands});
    }
    std::stable_sort(round->pieces.begin(), round->pieces.end(),
                     [](const RegionPictureRound::Piece &a, const RegionPictureRound::Piece &b) {
                         return a.cost > b.cost;
                     });

    const int tasks = std::min(threads, int(round->pieces.size()));
    for (int t = 0; t < tasks; ++t) {
        auto *watcher = new QFutureWatcher<QVector<int>>(this);
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, round] {
            --m_running;
            const QVector<int> finished = watcher->result();
            watcher->deleteLater();
            deliver(*round, finished);
        });
        ++m_running;
        watcher->setFuture(QtConcurrent::run(pool, [round] { return makePieces(*round); }));
    }
}

void RegionPictureMaker::deliver(RegionPictureRound &round, const QVector<int> &finished)
{
    for (int j : finished) {
        Job &job = round.jobs[j];
        // A picture asked for before the region's last request still serves
        // as its stand-in; that of a region gone meets no serial here, also
        // when a new region took its address.
        const auto pending = m_pending.constFind(job.serial);
        if (pending == m_pending.constEnd())
            continue;
        Subdomain *region = pending.value().region;
        if (pending.value().ticket == job.ticket)
            m_pending.erase(pending);
        // The copies of the region's data go.
        job.path = QPainterPath();
        job.material.reset();
        region->takePicture(job.picture);
    }
}
