#pragma once

#include <functional>

namespace oc
{
/** Runs a numbered piece of work for each item on a few threads of its own, while the calling thread
    hears of each finished item, so that progress is reported where the caller expects it. With one
    thread (or when no thread can be started) the items run on the calling thread, in order.
    [[ any_thread ]] */
class ParallelRun
{
public:
    using Work = std::function<void(int item)>;
    /** Called on the calling thread after items finish, with the one that finished last. */
    using Finished = std::function<void(int lastFinished)>;

    /** Returns once every item's work has returned. The work must not throw. */
    static void forEach(int items, int threads, const Work& work, const Finished& finished = {});

    ParallelRun() = delete;
};
} // namespace oc
