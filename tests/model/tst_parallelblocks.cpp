#include "model/parallelblocks.h"
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <sched.h>
#include <set>
#include <thread>

// The thread pool follows the processors the program may run on, as taskset or a batch system
// gives them, also when they change after the pool first ran.
class TestParallelBlocks : public QObject
{
    Q_OBJECT
    cpu_set_t original;

    // The threads that run a few thousand blocks of a few microseconds each: enough work for
    // every thread the pool would use.
    static std::set<std::thread::id> threadsUsed()
    {
        std::mutex m;
        std::set<std::thread::id> ids;
        std::atomic<double> sink { 0 };
        forEachBlock(4000, true, [&](std::size_t first, std::size_t last) {
            double x = 0;
            for (std::size_t b = first; b < last; ++b) {
                for (int k = 0; k < 20000; ++k)
                    x += std::sqrt(double(k + b));
            }
            sink = sink + x;
            std::lock_guard<std::mutex> lock(m);
            ids.insert(std::this_thread::get_id());
        });
        return ids;
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(sched_getaffinity(0, sizeof original, &original), 0);
        QCOMPARE(getThreadCount(), CPU_COUNT(&original));
        // The pool starts with every processor.
        threadsUsed();
    }
    void cleanup() { sched_setaffinity(0, sizeof original, &original); }

    void followsAffinity_data()
    {
        QTest::addColumn<int>("processors");
        for (int k : { 1, 2, 3 })
            QTest::newRow(qPrintable(QString::number(k))) << k;
    }
    void followsAffinity()
    {
        QFETCH(int, processors);
        if (CPU_COUNT(&original) <= processors)
            QSKIP("this machine lets the test run on too few processors");
        // The first processors this test may run on, as taskset -c would give them.
        cpu_set_t set;
        CPU_ZERO(&set);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < processors; ++cpu) {
            if (CPU_ISSET(cpu, &original)) {
                CPU_SET(cpu, &set);
                ++taken;
            }
        }
        QCOMPARE(sched_setaffinity(0, sizeof set, &set), 0);
        QCOMPARE(getThreadCount(), processors);
        const std::set<std::thread::id> used = threadsUsed();
        QVERIFY2(int(used.size()) <= processors, qPrintable(QString::number(used.size())));
    }
};

QTEST_GUILESS_MAIN(TestParallelBlocks)
#include "tst_parallelblocks.moc"
