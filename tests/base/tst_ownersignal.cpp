// An owner's signal handed down typed: the receiver's member runs on each
// emission whatever the arguments, stops with the receiver, and a relay emits
// the owner's signal with the sender's arguments.
#include "base/ownersignal.h"

#include <QtTest>

#include <atomic>
#include <memory>

class Owner : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void lengthChanged(double length);
    void changed();
};

class Follower : public QObject
{
    Q_OBJECT
public:
    std::atomic<int> calls{0};
    std::atomic<QThread *> calledIn{nullptr};
    void follow()
    {
        calledIn = QThread::currentThread();
        ++calls;
    }
Q_SIGNALS:
    void edited(double value);
};

class TestOwnerSignal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void receiverFollowsUntilDestroyed()
    {
        Owner owner;
        const OwnerSignal<double> signal(&owner, &Owner::lengthChanged);
        QCOMPARE(signal.owner(), &owner);
        auto follower = std::make_unique<Follower>();
        QVERIFY(signal.connect(follower.get(), &Follower::follow));
        Q_EMIT owner.lengthChanged(12.5);
        Q_EMIT owner.changed();
        QCOMPARE(follower->calls, 1);
        Q_EMIT owner.lengthChanged(13.0);
        QCOMPARE(follower->calls, 2);
        follower.reset();
        // No call reaches the destroyed receiver.
        Q_EMIT owner.lengthChanged(14.0);
    }

    void relayEmitsOwnerSignal()
    {
        Owner owner;
        Follower sender;
        QSignalSpy spy(&owner, &Owner::lengthChanged);
        QVERIFY(OwnerSignal<double>(&owner, &Owner::lengthChanged).relay(&sender, &Follower::edited));
        Q_EMIT sender.edited(0.35);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toDouble(), 0.35);
    }

    // A receiver living in another thread is called in its own thread.
    void receiverThreadRuns()
    {
        Owner owner;
        QThread thread;
        Follower follower;
        follower.moveToThread(&thread);
        OwnerSignal<>(&owner, &Owner::changed).connect(&follower, &Follower::follow);
        thread.start();
        Q_EMIT owner.changed();
        QTRY_COMPARE_WITH_TIMEOUT(follower.calls.load(), 1, 30000);
        QCOMPARE(follower.calledIn.load(), &thread);
        thread.quit();
        QVERIFY(thread.wait(30000));
    }
};

QTEST_GUILESS_MAIN(TestOwnerSignal)
#include "tst_ownersignal.moc"
