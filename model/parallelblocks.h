#pragma once

#include <cstddef>
#include <functional>

// Runs body over the blocks [first, last) of 0 .. blocks - 1: on the calling thread, or shared
// out over the thread pool when parallel is set. body must be safe to run on several threads.
void forEachBlock(std::size_t blocks, bool parallel,
    const std::function<void(std::size_t first, std::size_t last)>& body);
