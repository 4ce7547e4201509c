// The thread count the benches print and the mesh build uses follows the
// processors the process may run on, not the machine's.
#include "base/usablethreads.h"

#include <QtTest>

#include <sched.h>

class TestUsableThreads : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followsTheAffinity()
    {
        cpu_set_t all;
        CPU_ZERO(&all);
        QCOMPARE(sched_getaffinity(0, sizeof(all), &all), 0);
        QCOMPARE(usableThreadCount(), CPU_COUNT(&all));

        // Pinned to the first processor it may use: one thread.
        int first = 0;
        while (!CPU_ISSET(first, &all))
            ++first;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        QCOMPARE(sched_setaffinity(0, sizeof(one), &one), 0);
        const int pinned = usableThreadCount();
        QCOMPARE(sched_setaffinity(0, sizeof(all), &all), 0);
        QCOMPARE(pinned, 1);
    }
};

QTEST_GUILESS_MAIN(TestUsableThreads)

#include "tst_usablethreads.moc"
