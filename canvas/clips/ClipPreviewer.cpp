/*
 * Runs single-frame decodes for a preview on the global thread pool, with at most one worker in
 * flight per previewer. request stores the latest index in the shared state and starts a worker
 * only when none is running. The worker loops: it takes and clears the pending index under the
 * mutex, decodes outside it and posts the result back to the owner. The state lives in a
 * shared_ptr held by the previewer and by the worker, so a worker that outlives the previewer
 * still has valid state. The destructor clears owner, so later results are dropped and the reader
 * is released on a worker.
 */
#include "canvas/clips/ClipPreviewer.h"

#include "canvas/clips/ClipFrames.h"
#include "canvas/clips/VideoPipeline.h"
#include "threads/HandOver.h"

#include <QThreadPool>

#include <mutex>

namespace mimora {

// State shared by the previewer and its worker, kept alive by whichever of them holds the last
// shared_ptr.
struct ClipPreviewer::Shared
{
    std::function<FrameReader()> openReader;
    ClipPreviewer *owner; // null once the previewer is gone

    std::mutex mutex; // guards owner, pending, running
    // The index the worker decodes next; each request overwrites it, so only the latest one waits.
    std::optional<int> pending;
    // True from the moment a worker is started until that worker finds nothing pending and
    // returns, so request starts at most one worker at a time.
    bool running = false;
    // Touched by the one worker running only.
    FrameReader reader;
    // Set once a read gives no frame; after that the worker skips reading, and with no frame and
    // no problem it posts nothing.
    bool broken = false;
};

ClipPreviewer::ClipPreviewer(std::function<FrameReader()> openReader, QObject *parent)
    : QObject(parent), m_shared(std::make_shared<Shared>())
{
    m_shared->openReader = std::move(openReader);
    m_shared->owner = this;
}

ClipPreviewer::~ClipPreviewer()
{
    // With owner cleared under the lock, a worker that checks it afterwards posts nothing to this
    // object.
    const std::lock_guard lock(m_shared->mutex);
    m_shared->owner = nullptr;
    m_shared->pending.reset();
    // A worker drops the reader, never the UI thread.
    if (!m_shared->running && m_shared->reader) {
        // A worker is started here only to drop the reader: with owner null it resets reader and
        // returns at once.
        m_shared->running = true;
        startWorker();
    }
}

void ClipPreviewer::request(int index)
{
    const std::lock_guard lock(m_shared->mutex);
    m_shared->pending = index;
    // A running worker takes the new index after its current decode; requests 3, 7 and 9 made
    // during one decode leave only 9 pending.
    if (m_shared->running)
        return;
    m_shared->running = true;
    startWorker();
}

void ClipPreviewer::startWorker()
{
    // The lambda captures the shared_ptr rather than this, so it stays valid after the previewer
    // is destroyed.
    StartOnPool(*QThreadPool::globalInstance(), [shared = m_shared] {
        for (;;) {
            int index = 0;
            {
                const std::lock_guard lock(shared->mutex);
                // Dropping the reader here keeps its teardown on the worker thread.
                if (!shared->owner)
                    shared->reader = {};
                if (!shared->pending || !shared->owner) {
                    shared->running = false;
                    return;
                }
                index = *shared->pending;
                shared->pending.reset();
            }
            // Decoding runs outside the lock, so request never waits on a decode.
            QString problem;
            std::optional<QImage> frame;
            if (!shared->broken) {
                if (!shared->reader)
                    shared->reader = shared->openReader();
                frame = shared->reader(index, &problem);
                shared->broken = !frame;
            }
            // The owner is checked again after decoding, because the previewer may have been
            // destroyed in the meantime.
            const std::lock_guard lock(shared->mutex);
            if (ClipPreviewer *owner = shared->owner) {
                if (frame)
                    PostTo(owner, [owner, index, image = std::move(*frame)] {
                        emit owner->frameReady(index, image);
                    });
                else if (!problem.isEmpty())
                    PostTo(owner, [owner, problem] { emit owner->failed(problem); });
            }
        }
    });
}

// Returns a factory, and the pipeline itself is opened lazily inside the reader on the first
// frame, so both opening and decoding happen on the worker that calls it.
std::function<ClipPreviewer::FrameReader()> VideoFrameReader(QByteArray nativePath, QSize size,
                                                             double frameRate)
{
    return [nativePath, size, frameRate]() -> ClipPreviewer::FrameReader {
        std::shared_ptr<VideoPipeline> pipeline;
        return [nativePath, size, frameRate,
                pipeline](int index, QString *problem) mutable -> std::optional<QImage> {
            // The pipeline is opened once and kept in the mutable capture, so each later frame
            // costs only one seek.
            if (!pipeline)
                pipeline = VideoPipeline::open(nativePath, size, 0, problem);
            if (!pipeline)
                return std::nullopt;
            // The middle of the frame, so that rounding never lands on the one before.
            const qint64 at =
                (SourceFrameTimeNs(index, frameRate) + SourceFrameTimeNs(index + 1, frameRate)) / 2;
            std::optional<QImage> frame;
            // The seek sets no stop, and only the prerolled frame is taken.
            if (pipeline->seek(at))
                frame = pipeline->prerolledFrame();
            // problem is written only on failure; when open fails, open has already filled it in.
            if (!frame)
                *problem = pipeline->problem();
            return frame;
        };
    };
}

} // namespace mimora
