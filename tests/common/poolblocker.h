#pragma once

#include <QSemaphore>
#include <QThreadPool>
#include <QtConcurrent>

// Keeps every thread of a pool (the global one unless given) busy until
// released, so that a geometry generation started meanwhile waits in its
// local event loop, or a picture asked for meanwhile waits to be made.
class PoolBlocker
{
public:
    explicit PoolBlocker(QThreadPool *pool = QThreadPool::globalInstance())
        : m_pool(pool), m_count(pool->maxThreadCount())
    {
        for (int i = 0; i < m_count; ++i)
            QtConcurrent::run(m_pool, [this] {
                m_started.release();
                m_release.acquire();
            });
        m_started.acquire(m_count);
    }
    ~PoolBlocker()
    {
        release();
        m_pool->waitForDone();
    }
    PoolBlocker(const PoolBlocker &) = delete;
    PoolBlocker &operator=(const PoolBlocker &) = delete;

    void release()
    {
        if (!m_released)
            m_release.release(m_count);
        m_released = true;
    }

private:
    QThreadPool *m_pool;
    int m_count;
    bool m_released = false;
    QSemaphore m_started;
    QSemaphore m_release;
};
