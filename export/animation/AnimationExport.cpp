#include "export/animation/AnimationExport.h"

#include "export/animation/BoundedQueue.h"
#include "export/animation/WebpWriter.h"
#include "export/animation/gif/GifWriter.h"

#include <QThreadPool>

namespace mimora {

namespace {

// Frames handed from one stage to the next: two, so neither waits while memory stays small.
constexpr int kQueued = 2;

bool Cancelled(const AnimationExportControl *control)
{
    return control && control->cancel.load();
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
        pool.start([this, &source, &out, control] {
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

} // namespace

AnimationExportResult ExportGif(AnimationSource &source, const ByteSink &sink,
                                const GifQuantiseOptions &options, AnimationExportControl *control)
{
    const QSize size = source.size();
    const int total = source.frameCount();
    if (size.isEmpty() || total <= 0)
        return NothingToExport(source);
    GifWriter writer(size, source.loopCount(), sink);

    BoundedQueue<PictureFrame> finished(kQueued);
    BoundedQueue<IndexedFrame> indexed(kQueued);
    QThreadPool pool;
    pool.setMaxThreadCount(2);
    FrameStage frames;
    frames.start(pool, source, finished, control);

    // The last stage: compress and write, in order.
    bool written = true;
    pool.start([&] {
        int done = 0;
        while (std::optional<IndexedFrame> frame = indexed.pop()) {
            if (!writer.add(std::move(*frame))) {
                written = false;
                finished.stop();
                indexed.stop();
                break;
            }
            Progress(control, ++done, total);
        }
        if (written && !Cancelled(control))
            written = writer.finish();
    });

    // The middle stage, here: quantise each frame against what the ones before left on screen.
    GifFrameQuantiser quantiser(options);
    while (std::optional<PictureFrame> frame = finished.pop()) {
        if (Cancelled(control))
            break;
        IndexedFrame out = quantiser.quantise(frame->image);
        out.delayMs = frame->delayMs;
        frame.reset(); // let go of the finished frame before waiting for room
        if (!indexed.push(std::move(out)))
            break;
    }
    if (Cancelled(control)) {
        finished.stop();
        indexed.stop();
    }
    indexed.close();
    pool.waitForDone();
    return Finish(frames, written, control);
}

AnimationExportResult ExportWebp(AnimationSource &source, const ByteSink &sink,
                                 AnimationExportControl *control)
{
    const QSize size = source.size();
    const int total = source.frameCount();
    if (size.isEmpty() || total <= 0)
        return NothingToExport(source);
    WebpWriter writer(size, source.loopCount(), sink);

    BoundedQueue<PictureFrame> finished(kQueued);
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    FrameStage frames;
    frames.start(pool, source, finished, control);

    // libwebp compares each frame with the one before and encodes what changed, here.
    bool written = true;
    int done = 0;
    while (std::optional<PictureFrame> frame = finished.pop()) {
        if (Cancelled(control) || !writer.add(frame->image, frame->delayMs)) {
            written = false;
            break;
        }
        Progress(control, ++done, total);
    }
    finished.stop();
    pool.waitForDone();
    if (written && !Cancelled(control))
        written = writer.finish();
    return Finish(frames, written, control);
}

} // namespace mimora
