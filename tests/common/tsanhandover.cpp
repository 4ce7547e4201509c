// Linked into the test programs of the thread-sanitizer build only.
//
// Qt hands work between threads through locks of its own (futexes) and
// atomic counts in a library the sanitizer does not instrument: it would take
// every task for a race with the thread that started it.  These definitions
// stand in for the few entry points the studio's code calls, tell the
// sanitizer of each hand-over and call Qt's own:
// - what a thread wrote before it handed a task to a pool is seen by the
//   task, and what a task wrote is seen where its end or result is taken (a
//   watcher's event, a wait);
// - a call queued to an object from another thread (invokeMethod, a signal)
//   sees what its caller did before;
// - whoever lets a future's last reference go (its results go with it) sees
//   what was done with the future before.
// A race that no hand-over orders is still reported.
#include <QCoreApplication>
#include <QEvent>
#include <QFutureInterface>
#include <QFutureWatcher>
#include <QObject>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>

#include <dlfcn.h>
#include <sanitizer/tsan_interface.h>

#include <functional>

namespace {
char handedToPool;
char taskEnded;
// The signals of other threads, for their queued calls: which call a signal
// posted is Qt's own, so every one of them counts.
char signalledFromAnotherThread;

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

// A call queued to an object (invokeMethod with a function, a signal of
// another thread) reaches it as an event through the receiving thread's
// queue: the event passes the application's filters before it runs, and goes
// after.
class QueuedCallReceived : public QObject
{
public:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (event->type() == QEvent::MetaCall) {
            __tsan_acquire(receiver);
            __tsan_acquire(&signalledFromAnotherThread);
        }
        return false;
    }
};

void watchQueuedCalls()
{
    auto *filter = new QueuedCallReceived;
    filter->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

std::function<void()> handedOver(std::function<void()> task)
{
    return [task = std::move(task)] {
        __tsan_acquire(&handedToPool);
        task();
        __tsan_release(&taskEnded);
    };
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchQueuedCalls)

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

// A future's results go with its last reference, on whichever thread lets it
// go: a watcher destroyed before its event came, or the pool's task after its
// waiter.  Qt counts the references atomically; the sanitizer learns of that
// order here, for that future alone (its result store is the mark).
bool QFutureInterfaceBase::derefT() const
{
    static const auto own = qtOwn<bool (*)(const QFutureInterfaceBase *)>("_ZNK20QFutureInterfaceBase6derefTEv");
    const void *results = &resultStoreBase();
    __tsan_release(const_cast<void *>(results));
    const bool referenced = own(this);
    if (!referenced)
        __tsan_acquire(const_cast<void *>(results));
    return referenced;
}

bool QMetaObject::invokeMethodImpl(QObject *object, QtPrivate::QSlotObjectBase *slot, Qt::ConnectionType type,
                                   void *ret)
{
    static const auto own = qtOwn<bool (*)(QObject *, QtPrivate::QSlotObjectBase *, Qt::ConnectionType, void *)>(
        "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv");
    __tsan_release(object);
    return own(object, slot, type, ret);
}

// A signal of a thread other than the application's posts its queued calls
// within: what the thread did up to the post (the sender read there
// included) happens before them.
void QMetaObject::activate(QObject *sender, const QMetaObject *meta, int localSignalIndex, void **arguments)
{
    static const auto own =
        qtOwn<void (*)(QObject *, const QMetaObject *, int, void **)>("_ZN11QMetaObject8activateEP7QObjectPKS_iPPv");
    const QCoreApplication *app = QCoreApplication::instance();
    const bool otherThread = app && QThread::currentThread() != app->thread();
    if (otherThread)
        __tsan_release(&signalledFromAnotherThread);
    own(sender, meta, localSignalIndex, arguments);
    if (otherThread)
        __tsan_release(&signalledFromAnotherThread);
}
