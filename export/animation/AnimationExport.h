#pragma once

#include "export/animation/AnimationSource.h"
#include "export/animation/ByteSink.h"
#include "export/animation/gif/GifFrameQuantiser.h"

#include <QString>

#include <atomic>
#include <functional>

namespace mimora {

/** What an animation export did. */
struct AnimationExportResult
{
    bool ok = false;    // every frame the source gave was written, and the file is complete
    int framesRead = 0; // frames the source gave
    bool cancelled = false;
    bool sourceFailed = false; // a frame did not decode; the frames before it were written
    bool complete = false;     // the file is whole and holds every frame read, none missing
    QString error;             // why it failed, for logs
};

/**
 * Shared with whoever started the export: its cancel and its progress. A cancel and the work's
 * commit (naming its file, handing over its bytes) decide under one atomic step: whichever
 * comes first wins, so a cancel is honoured until the result is made visible, and a result made
 * visible is never reported as cancelled.
 */
class AnimationExportControl
{
public:
    /** Asks the work to end at its next frame and drop what it made; false when too late. */
    bool cancel();
    /** A cancel came in time: the work drops what it made. */
    bool cancelled() const;
    /**
     * Called by the work just before it makes its result visible: true when it may, and from
     * then on a cancel changes nothing; false when a cancel came first.
     */
    bool commit();

    /** Called on the exporting thread after each frame with frames done and the total known. */
    std::function<void(int done, int total)> progress;

private:
    enum State
    {
        Running,
        Cancelled,
        Committed
    };
    std::atomic<int> m_state{Running};
};

/**
 * Writes the source's frames as an animated GIF into sink. Three stages work at once: the
 * source finishes frame N+2 while frame N+1 is quantised and frame N is compressed, each
 * handing over through a queue of two, so both cores work and memory stays a few frames.
 * Runs on the calling thread (never the UI thread) and two threads of its own.
 */
AnimationExportResult ExportGif(AnimationSource &source, const ByteSink &sink,
                                const GifQuantiseOptions &options,
                                AnimationExportControl *control = nullptr);

/**
 * Writes the source's frames as an animated WebP into sink (see WebpWriter): the source
 * finishes the next frame while libwebp encodes this one. The file is assembled in memory and
 * written at the end.
 */
AnimationExportResult ExportWebp(AnimationSource &source, const ByteSink &sink,
                                 AnimationExportControl *control = nullptr);

} // namespace mimora
