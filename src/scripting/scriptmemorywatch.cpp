/*
 * Keeps a recent figure of the process's resident memory while scripts run, so that a frequent
 * check costs one atomic load. A single thread, started with the first run, looks again about
 * every 2 ms while the run count is above zero and sleeps otherwise. lookNow() measures on the
 * caller's thread and stores into the same figure.
 */
#include "scripting/scriptmemorywatch.h"

#include "platform/residentmemory.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// How often the thread looks while a script runs.
constexpr std::chrono::milliseconds kLookInterval(2);

class Watch
{
public:
    ~Watch()
    {
        {
            // Set under the mutex: otherwise the thread could test the flag, miss the wake-up and
            // sleep on while join() waits.
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    void runStarted()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            ++m_runs;
            if (!m_thread.joinable())
                m_thread = std::thread([this] { loop(); });
        }
        m_wake.notify_all();
    }

    void runEnded()
    {
        // No wake-up is needed: the loop sees a count of zero after its current pause.
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_runs > 0)
            --m_runs;
    }

    qint64 lookNow()
    {
        const qint64 bytes = Platform::residentMemoryBytes();
        m_resident.store(bytes, std::memory_order_relaxed);
        return bytes;
    }

    qint64 resident() const { return m_resident.load(std::memory_order_relaxed); }

private:
    void loop()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_quit) {
            if (m_runs == 0) {
                m_wake.wait(lock, [this] { return m_quit || m_runs > 0; });
                continue;
            }
            // The look runs unlocked, so a run that starts or ends does not wait for it.
            lock.unlock();
            lookNow();
            lock.lock();
            m_wake.wait_for(lock, kLookInterval, [this] { return m_quit; });
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
    int m_runs = 0;
    bool m_quit = false;
    std::atomic<qint64> m_resident{-1};
};

Watch &watch()
{
    static Watch instance;
    return instance;
}

} // namespace

namespace ScriptMemoryWatch {

void runStarted()
{
    watch().runStarted();
}

void runEnded()
{
    watch().runEnded();
}

qint64 residentBytes()
{
    return watch().resident();
}

qint64 lookNow()
{
    return watch().lookNow();
}

} // namespace ScriptMemoryWatch
