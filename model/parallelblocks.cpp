#include "model/parallelblocks.h"
// Kept apart from Qt's headers, whose emit macro breaks oneTBB's.
#include <algorithm>
#include <cerrno>
#include <memory>
#include <mutex>
#include <sched.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>
#include <thread>

int getThreadCount()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    // More processors than a cpu_set_t holds: a set of the size the kernel asks for.
    for (int size = 2 * CPU_SETSIZE; errno == EINVAL && size <= (1 << 20); size *= 2) {
        cpu_set_t* larger = CPU_ALLOC(size);
        if (!larger)
            break;
        const std::size_t bytes = CPU_ALLOC_SIZE(size);
        const int count = sched_getaffinity(0, bytes, larger) == 0 ? CPU_COUNT_S(bytes, larger) : 0;
        CPU_FREE(larger);
        if (count > 0)
            return count;
    }
    return std::max(1, int(std::thread::hardware_concurrency()));
}

namespace {

// oneTBB sizes its default pool once, from the affinity of the process when it first runs, and
// keeps that size: the work goes into an arena of the size the affinity gives now, made again
// when that changes. Held by shared pointers, so that a call still running in an arena keeps it.
std::shared_ptr<tbb::task_arena> arenaFor(int threads)
{
    static std::mutex guard;
    static std::shared_ptr<tbb::task_arena> arena;
    static int arenathreads = 0;
    std::lock_guard<std::mutex> lock(guard);
    if (!arena || arenathreads != threads) {
        arena = std::make_shared<tbb::task_arena>(threads);
        arenathreads = threads;
    }
    return arena;
}

}

void forEachBlock(std::size_t blocks, bool parallel,
    const std::function<void(std::size_t first, std::size_t last)>& body)
{
    const int threads = parallel && blocks >= 2 ? getThreadCount() : 1;
    if (threads < 2) {
        body(0, blocks);
        return;
    }
    const std::shared_ptr<tbb::task_arena> arena = arenaFor(threads);
    arena->execute([&]() {
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, blocks),
            [&](const tbb::blocked_range<std::size_t>& r) { body(r.begin(), r.end()); });
    });
}
