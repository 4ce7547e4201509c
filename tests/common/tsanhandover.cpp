// Linked into the test programs of the thread-sanitizer build only.
//
// Qt hands a task to a pool thread, and the end of a task to whoever waits
// for its future, through locks of its own (futexes) in a library the
// sanitizer does not instrument: it would take every task for a race with the
// thread that started it.  These definitions stand in for the few entry
// points the studio's code calls, tell the sanitizer of each hand-over and
// call Qt's own: what a thread wrote before it handed a task to a pool is
// seen by the task, and what a task wrote is seen where its end or result is
// taken (a watcher's event, a wait).  A race that no hand-over orders is
// still reported.
#include <QEvent>
#include <QFutureInterface>
#include <QFutureWatcher>
#include <QRunnable>
#include <QThreadPool>

#include <dlfcn.h>
#include <sanitizer/tsan_interface.h>

#include <functional>

namespace {
char handedToPool;
char taskEnded;

template <typename Function>
Function qtOwn(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// Runs a task handed to a pool between the two hand-overs.
class HandedOver : public QRunnable
{
public:
    explicit HandedOver(QRunnable *task) : m_task(task) { setAutoDelete(true); }
    void run() override
    {
        __tsan_acquire(&handedToPool);
        const bool deleteTask = m_task->autoDelete();
        m_task->run();
        if (deleteTask)
            delete m_task;
        __tsan_release(&taskEnded);
    }

private:
    QRunnable *m_task;
};

std::function<void()> handedOver(std::function<void()> task)
{
    return [task = std::move(task)] {
        __tsan_acquire(&handedToPool);
        task();
        __tsan_release(&taskEnded);
    };
}
} // namespace

void QThreadPool::start(QRunnable *runnable, int priority)
{
    static const auto own = qtOwn<void (*)(QThreadPool *, QRunnable *, int)>("_ZN11QThreadPool5startEP9QRunnablei");
    QRunnable *task = runnable ? new HandedOver(runnable) : nullptr;
    __tsan_release(&handedToPool);
    own(this, task, priority);
}

void QThreadPool::start(std::function<void()> functionToRun, int priority)
{
    static const auto own =
        qtOwn<void (*)(QThreadPool *, std::function<void()>, int)>("_ZN11QThreadPool5startESt8functionIFvvEEi");
    std::function<void()> task = handedOver(std::move(functionToRun));
    __tsan_release(&handedToPool);
    own(this, std::move(task), priority);
}

bool QThreadPool::tryStart(QRunnable *runnable)
{
    static const auto own = qtOwn<bool (*)(QThreadPool *, QRunnable *)>("_ZN11QThreadPool8tryStartEP9QRunnable");
    auto *task = new HandedOver(runnable);
    __tsan_release(&handedToPool);
    if (own(this, task))
        return true;
    task->setAutoDelete(false);
    delete task;
    return false;
}

void QFutureInterfaceBase::reportFinished()
{
    static const auto own = qtOwn<void (*)(QFutureInterfaceBase *)>("_ZN20QFutureInterfaceBase14reportFinishedEv");
    __tsan_release(&taskEnded);
    own(this);
}

bool QFutureWatcherBase::event(QEvent *event)
{
    static const auto own = qtOwn<bool (*)(QFutureWatcherBase *, QEvent *)>("_ZN18QFutureWatcherBase5eventEP6QEvent");
    __tsan_acquire(&taskEnded);
    return own(this, event);
}

void QFutureInterfaceBase::waitForFinished()
{
    static const auto own = qtOwn<void (*)(QFutureInterfaceBase *)>("_ZN20QFutureInterfaceBase15waitForFinishedEv");
    own(this);
    __tsan_acquire(&taskEnded);
}

void QFutureInterfaceBase::waitForResult(int resultIndex)
{
    static const auto own = qtOwn<void (*)(QFutureInterfaceBase *, int)>("_ZN20QFutureInterfaceBase13waitForResultEi");
    own(this, resultIndex);
    __tsan_acquire(&taskEnded);
}
