#include "model/parallelblocks.h"
// Kept apart from Qt's headers, whose emit macro breaks oneTBB's.
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

void forEachBlock(std::size_t blocks, bool parallel,
    const std::function<void(std::size_t first, std::size_t last)>& body)
{
    if (!parallel || blocks < 2) {
        body(0, blocks);
        return;
    }
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, blocks),
        [&](const tbb::blocked_range<std::size_t>& r) { body(r.begin(), r.end()); });
}
