#include "geometry/regionpicturemaker.h"

#include "geometry/subdomain.h"

#include <QFutureWatcher>
#include <QGraphicsScene>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent>

#include <algorithm>

namespace {
QPointer<QThreadPool> picturePool;

// At least about this many pictures go to one task.
constexpr int kJobsPerTask = 64;
constexpr int kMaxTasks = 8;

RegionPictureMaker::Job make(RegionPictureMaker::Job job)
{
    QRectF shown;
    const QTransform toPicture = job.picture.startImage(&shown);
    QPainter painter(&job.picture.image);
    painter.setRenderHints(job.hints);
    painter.setWorldTransform(toPicture);
    Subdomain::paintRegion(&painter, job.path, job.material.data(), job.picture.selected, shown);
    painter.end();
    // The copies of the region's data go with the task.
    job.path = QPainterPath();
    job.material.reset();
    return job;
}
} // namespace

RegionPictureMaker::RegionPictureMaker(QGraphicsScene *scene) : QObject(scene)
{
    setObjectName(QStringLiteral("RegionPictureMaker"));
}

RegionPictureMaker::~RegionPictureMaker()
{
    // Tasks still running hold copies of what they draw; their results go.
    for (QFutureWatcher<QVector<Job>> *watcher : findChildren<QFutureWatcher<QVector<Job>> *>())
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
    m_pending.insert(job.region, job.ticket);
    m_waiting.push_back(std::move(job));
    if (!m_startQueued) {
        // The rest of the paint adds its regions first.
        m_startQueued = true;
        QTimer::singleShot(0, this, [this] { start(); });
    }
}

bool RegionPictureMaker::isPending(const Subdomain *region) const
{
    return m_pending.contains(region);
}

void RegionPictureMaker::forget(const Subdomain *region)
{
    m_pending.remove(region);
    for (Job &job : m_waiting)
        if (job.region == region)
            job.region = nullptr;
}

void RegionPictureMaker::start()
{
    m_startQueued = false;
    QVector<Job> jobs;
    jobs.swap(m_waiting);
    jobs.erase(std::remove_if(jobs.begin(), jobs.end(),
                              [this](const Job &job) {
                                  return !job.region || m_pending.value(job.region) != job.ticket;
                              }),
               jobs.end());
    if (jobs.isEmpty())
        return;
    QThreadPool *pool = picturePool ? picturePool.data() : QThreadPool::globalInstance();
    const int tasks = std::clamp(jobs.size() / kJobsPerTask + 1, 1, std::min(kMaxTasks, std::max(1, pool->maxThreadCount())));
    const int per = (jobs.size() + tasks - 1) / tasks;
    for (int first = 0; first < jobs.size(); first += per) {
        const QVector<Job> part = jobs.mid(first, per);
        auto *watcher = new QFutureWatcher<QVector<Job>>(this);
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
            --m_running;
            const QVector<Job> made = watcher->result();
            watcher->deleteLater();
            deliver(made);
        });
        ++m_running;
        watcher->setFuture(QtConcurrent::run(pool, [part] {
            QVector<Job> made;
            made.reserve(part.size());
            for (const Job &job : part)
                made.push_back(make(job));
            return made;
        }));
    }
}

void RegionPictureMaker::deliver(const QVector<Job> &made)
{
    for (const Job &job : made) {
        // A picture asked for before the region's last request still serves
        // as its stand-in.
        const auto pending = m_pending.constFind(job.region);
        if (pending == m_pending.constEnd())
            continue;
        if (pending.value() == job.ticket)
            m_pending.erase(pending);
        job.region->takePicture(job.picture);
    }
}
