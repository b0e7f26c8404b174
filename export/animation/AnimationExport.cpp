#include "export/animation/AnimationExport.h"

#include "export/animation/BoundedQueue.h"
#include "export/animation/WebpWriter.h"
#include "export/animation/gif/GifWriter.h"
#include "threads/HandOver.h"

#include <QThreadPool>

namespace mimora {

namespace {

// Frames handed from one stage to the next: two, so neither waits while memory stays small.
constexpr int kQueued = 2;

bool Cancelled(const AnimationExportControl *control)
{
    return control && control->cancelled();
}

void Progress(AnimationExportControl *control, int done, int total)
{
    if (control && control->progress)
        control->progress(done, total);
}

// The first stage, on a pool thread: decodes, scales and captions the frames into `out`.
struct FrameStage
{
    int framesRead = 0;
    bool sourceFailed = false;

    void start(QThreadPool &pool, AnimationSource &source, BoundedQueue<PictureFrame> &out,
               const AnimationExportControl *control)
    {
        StartOnPool(pool, [this, &source, &out, control] {
            while (!Cancelled(control)) {
                std::optional<PictureFrame> frame = source.next();
                if (!frame)
                    break;
                if (frame->image.isNull()) { // no memory for the finished frame
                    sourceFailed = true;
                    break;
                }
                ++framesRead;
                if (!out.push(std::move(*frame)))
                    break;
            }
            sourceFailed = sourceFailed || source.failed();
            out.close();
        });
    }
};

AnimationExportResult Finish(const FrameStage &frames, bool written,
                             const AnimationExportControl *control)
{
    AnimationExportResult result;
    result.framesRead = frames.framesRead;
    result.cancelled = Cancelled(control);
    result.sourceFailed = frames.sourceFailed;
    result.complete = written && !result.cancelled && frames.framesRead > 0;
    result.ok = result.complete && !result.sourceFailed;
    if (!written && !result.cancelled)
        result.error = QStringLiteral("the file could not be written");
    else if (result.cancelled)
        result.error = QStringLiteral("cancelled");
    else if (result.sourceFailed)
        result.error = QStringLiteral("frame %1 could not be decoded").arg(frames.framesRead + 1);
    return result;
}

AnimationExportResult NothingToExport(AnimationSource &source)
{
    AnimationExportResult result;
    result.sourceFailed = source.failed();
    result.error = QStringLiteral("no frames to write");
    return result;
}

// What an encoder works with: the source's frames, finished, in order, and a pool with room for
// a stage of its own.
struct Frames
{
    QSize size;
    int loopCount = 0;
    int total = 0;
    BoundedQueue<PictureFrame> &finished;
    QThreadPool &pool;
    const AnimationExportControl *control;

    bool cancelled() const { return Cancelled(control); }
};

// The set-up every encoder shares: nothing to write without a size and a frame; else the loop
// count read before another thread reads frames, the frames finished on a pool thread, and the
// result told alike. encode writes what it takes and says whether everything was written.
AnimationExportResult Encode(AnimationSource &source, int ownStages,
                             AnimationExportControl *control,
                             const std::function<bool(const Frames &)> &encode)
{
    const QSize size = source.size();
    const int total = source.frameCount();
    if (size.isEmpty() || total <= 0)
        return NothingToExport(source);
    const int loopCount = source.loopCount();

    BoundedQueue<PictureFrame> finished(kQueued);
    QThreadPool pool;
    pool.setMaxThreadCount(1 + ownStages);
    FrameStage stage;
    stage.start(pool, source, finished, control);
    const bool written = encode({size, loopCount, total, finished, pool, control});
    finished.stop(); // a frame stage waiting for room ends too
    WaitForPool(pool);
    return Finish(stage, written, control);
}

} // namespace

bool AnimationExportControl::cancel()
{
    int running = Running;
    return m_state.compare_exchange_strong(running, Cancelled) || running == Cancelled;
}

bool AnimationExportControl::cancelled() const
{
    return m_state.load() == Cancelled;
}

bool AnimationExportControl::commit()
{
    int running = Running;
    return m_state.compare_exchange_strong(running, Committed) || running == Committed;
}

AnimationExportResult ExportGif(AnimationSource &source, const ByteSink &sink,
                                const GifQuantiseOptions &options, AnimationExportControl *control)
{
    return Encode(source, 1, control, [&](const Frames &frames) {
        GifWriter writer(frames.size, frames.loopCount, sink, options.lossiness);
        BoundedQueue<IndexedFrame> indexed(kQueued);

        // The last stage: compress and write, in order.
        bool written = true;
        StartOnPool(frames.pool, [&] {
            int done = 0;
            while (std::optional<IndexedFrame> frame = indexed.pop()) {
                if (!writer.add(std::move(*frame))) {
                    written = false;
                    frames.finished.stop();
                    indexed.stop();
                    break;
                }
                Progress(control, ++done, frames.total);
            }
            if (written && !frames.cancelled())
                written = writer.finish();
        });

        // The middle stage, here: quantise each frame against what the ones before left on
        // screen, with the frame after it at hand (what turns see-through there is cleared).
        GifFrameQuantiser quantiser(options);
        std::optional<PictureFrame> frame = frames.finished.pop();
        while (frame && !frames.cancelled()) {
            std::optional<PictureFrame> after = frames.finished.pop();
            IndexedFrame out = quantiser.quantise(frame->image, after ? after->image : QImage());
            out.delayMs = frame->delayMs;
            frame = std::move(after); // let go of the finished frame before waiting for room
            if (!indexed.push(std::move(out)))
                break;
        }
        if (frames.cancelled()) {
            frames.finished.stop();
            indexed.stop();
        }
        indexed.close();
        WaitForPool(frames.pool); // the writer and its queue end here
        return written;
    });
}

AnimationExportResult ExportWebp(AnimationSource &source, const ByteSink &sink,
                                 AnimationExportControl *control)
{
    return Encode(source, 0, control, [&](const Frames &frames) {
        WebpWriter writer(frames.size, frames.loopCount, sink);
        // libwebp compares each frame with the one before and encodes what changed, here.
        int done = 0;
        while (std::optional<PictureFrame> frame = frames.finished.pop()) {
            if (frames.cancelled() || !writer.add(frame->image, frame->delayMs))
                return false;
            Progress(control, ++done, frames.total);
        }
        return !frames.cancelled() && writer.finish();
    });
}

} // namespace mimora
