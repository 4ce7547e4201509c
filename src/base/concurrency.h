#pragma once

// Parallel loops and a concurrent map over oneTBB, under the names the model
// code uses.
// oneTBB names a member "emit", which Qt defines as a macro.
#pragma push_macro("emit")
#undef emit
#include <tbb/blocked_range.h>
#include <tbb/concurrent_unordered_map.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>
#pragma pop_macro("emit")

#include <functional>

namespace Concurrency {

// Calls f(i) for every i in [first, last), in parallel.
template<typename Index, typename Function>
void parallel_for(Index first, Index last, const Function &f)
{
    if (!(first < last))
        return;
#ifdef KX_THREAD_SANITIZER
    // oneTBB's own synchronisation is invisible to the thread sanitizer.
    for (Index i = first; i < last; ++i)
        f(i);
#else
    tbb::parallel_for(tbb::blocked_range<Index>(first, last),
                      [&f](const tbb::blocked_range<Index> &range) {
                          for (Index i = range.begin(); i != range.end(); ++i)
                              f(i);
                      });
#endif
}

// Calls f() with its parallel loops limited to the given number of threads.
template<typename Function>
void with_threads(int threads, const Function &f)
{
#ifdef KX_THREAD_SANITIZER
    // The loops run in order on their caller here: no arena, whose set-up
    // (oneTBB's own) the thread sanitizer takes for a race between two
    // threads that each set one up.
    (void)threads;
    f();
#else
    tbb::task_arena arena(threads > 0 ? threads : 1);
    arena.execute(f);
#endif
}

template<typename Key, typename Value, typename Hash = std::hash<Key>,
         typename KeyEqual = std::equal_to<Key>>
using concurrent_unordered_map = tbb::concurrent_unordered_map<Key, Value, Hash, KeyEqual>;

} // namespace Concurrency
