#include "views/stepwiserelease.h"

#include "geometry/subdomain.h"

#include <QCoreApplication>
#include <QThread>

namespace {

// Drops up to `count` items from the end of the list; returns how many went.
template<typename List>
int dropFromEnd(List &list, int count)
{
    const int n = qMin(count, list.size());
    for (int i = 0; i < n; ++i)
        list.removeLast();
    return n;
}

} // namespace

void StepwiseRelease::release(const GeometryData &data)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()
        || data.subdomains.size() + data.segments.size() + data.freeSegments.size() <= Slice)
        return;
    new StepwiseRelease(data, app);
}

void StepwiseRelease::release(const SubdomainList &regions)
{
    GeometryData data;
    data.subdomains = regions;
    release(data);
}

StepwiseRelease::StepwiseRelease(const GeometryData &data, QObject *parent)
    : QObject(parent)
    , m_data(data)
{
    // A turn that frees a slice lets the events that waited run before the
    // next one.
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &StepwiseRelease::step);
    m_timer.start();
}

void StepwiseRelease::step()
{
    // The regions first: each lets go of its share of the segments.
    int left = Slice;
    left -= dropFromEnd(m_data.subdomains, left);
    left -= dropFromEnd(m_data.segments, left);
    left -= dropFromEnd(m_data.freeSegments, left);
    if (left > 0) {
        m_data.clear();
        m_timer.stop();
        deleteLater();
    }
}
