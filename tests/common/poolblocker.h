#pragma once

#include <QSemaphore>
#include <QThreadPool>
#include <QtConcurrent>

// Keeps every thread of the global pool busy until released, so that a
// geometry generation started meanwhile waits in its local event loop.
class PoolBlocker
{
public:
    PoolBlocker()
        : m_count(QThreadPool::globalInstance()->maxThreadCount())
    {
        for (int i = 0; i < m_count; ++i)
            QtConcurrent::run([this] {
                m_started.release();
                m_release.acquire();
            });
        m_started.acquire(m_count);
    }
    ~PoolBlocker()
    {
        release();
        QThreadPool::globalInstance()->waitForDone();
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
    int m_count;
    bool m_released = false;
    QSemaphore m_started;
    QSemaphore m_release;
};
