#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThreadPool>

#include <mutex>
#include <utility>

namespace mimora {

namespace handover {

// Qt's thread pool and event queue order what one thread writes before handing work over
// before what the other thread reads, through locks inside Qt. ThreadSanitizer cannot see those
// (Qt is not built with it) and would take every hand-over for a race; this lock, taken on both
// sides for an instant, shows it the same order.
inline std::mutex &Lock()
{
    static std::mutex lock;
    return lock;
}

inline void Pass()
{
    const std::lock_guard passed(Lock());
}

} // namespace handover

/** Runs task on pool: it sees everything the calling thread wrote before. */
template <typename Task> void StartOnPool(QThreadPool &pool, Task task)
{
    const std::lock_guard handing(handover::Lock());
    pool.start([task = std::move(task)]() mutable {
        handover::Pass();
        task();
        handover::Pass(); // for WaitForPool
    });
}

/** Waits until the pool's tasks have ended; then everything they wrote is seen. */
inline void WaitForPool(QThreadPool &pool)
{
    pool.waitForDone();
    handover::Pass();
}

/**
 * Calls call on context's thread from its event queue: it sees everything the calling thread
 * wrote before. A call still waiting when context goes is dropped with it.
 */
template <typename Call> void PostTo(QObject *context, Call call)
{
    const std::lock_guard handing(handover::Lock());
    QMetaObject::invokeMethod(
        context,
        [call = std::move(call)]() mutable {
            handover::Pass();
            call();
        },
        Qt::QueuedConnection);
}

} // namespace mimora
