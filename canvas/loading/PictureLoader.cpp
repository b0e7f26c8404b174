/*
 * Runs load jobs on the global thread pool and hands results back on the loader's thread. Each
 * start raises a generation number and replaces the shared cancel flag, so an older job is told to
 * stop and its stale result is dropped. A lifeline that the worker locks while posting and the
 * destructor locks to clear keeps workers from posting to a destroyed loader.
 */
#include "canvas/loading/PictureLoader.h"

#include "threads/HandOver.h"

#include <QThreadPool>

namespace mimora {

PictureLoader::PictureLoader(QObject *parent) : QObject(parent) {}

PictureLoader::~PictureLoader()
{
    if (m_cancelled)
        *m_cancelled = true;
    const std::lock_guard lock(m_lifeline->mutex);
    m_lifeline->alive = false;
}

void PictureLoader::start(Job job, Done done)
{
    if (m_cancelled)
        *m_cancelled = true;
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    m_cancelled = cancelled;
    const quint64 generation = ++m_generation;
    setBusy(true);
    StartOnPool(*QThreadPool::globalInstance(),
                [this, lifeline = m_lifeline, job = std::move(job), done = std::move(done),
                 cancelled, generation]() mutable {
                    auto result = std::make_shared<LoadResult>(job(*cancelled));
                    const std::lock_guard lock(lifeline->mutex);
                    if (!lifeline->alive)
                        return;
                    // Queued: a result still waiting when this object goes is dropped with it.
                    PostTo(this, [this, done = std::move(done), result, generation] {
                        if (generation != m_generation)
                            return;
                        // Cleared first, so a cancel() after this result does nothing and a start
                        // inside done leaves the finished job's flag alone.
                        m_cancelled.reset();
                        done(std::move(*result));
                        // Busy until the result is shown, unless done() began another load.
                        if (generation == m_generation)
                            setBusy(false);
                    });
                });
}

void PictureLoader::cancel()
{
    if (!m_cancelled)
        return;
    *m_cancelled = true;
    m_cancelled.reset();
    // The raised generation makes the cancelled job's queued result stale, so it is dropped on
    // arrival.
    ++m_generation;
    setBusy(false);
}

void PictureLoader::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged(busy);
}

} // namespace mimora
