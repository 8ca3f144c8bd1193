#pragma once

#include <cstddef>
#include <functional>

// Runs body over the blocks [first, last) of 0 .. blocks - 1: on the calling thread, or shared
// out over the thread pool when parallel is set. body must be safe to run on several threads.
// The pool runs on as many threads as the calling thread may use processors (getThreadCount).
void forEachBlock(std::size_t blocks, bool parallel,
    const std::function<void(std::size_t first, std::size_t last)>& body);

// The processors the calling thread may run on, as its affinity gives them (taskset -c 0,1 makes
// 2), read at each call so that a change while the program runs is followed; at least 1.
int getThreadCount();
