/*
 * Turns a ClipRequest into an animated WebP picture. RequestedFrameCount caps the load at the
 * smaller of the resampled frame count and what fits the memory budget. LoadVideoClip passes that
 * cap to DecodeVideoRange and writes each frame it delivers with its drift-free delay, reporting
 * progress as it goes. The encoded bytes are loaded like a dropped picture, with a problem
 * attached when the budget trimmed the clip.
 */
#include "canvas/clips/ClipLoad.h"

#include "canvas/clips/VideoClip.h"
#include "export/animation/WebpWriter.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace mimora {

namespace {

QString BudgetText(int frames, int rate)
{
    return QStringLiteral("片段超出内存上限 (%1 MB)：只载入了前 %2 帧 (%3 秒)。")
        .arg(kClipMemoryBudget >> 20)
        .arg(frames)
        .arg(double(frames) / rate, 0, 'f', 1);
}

} // namespace

int RequestedFrameCount(const ClipRequest &request)
{
    const QSize size = ClipFrameSize(request.info.size, request.longSide);
    return std::min(ClipFrameCount(request.range, request.info.frameRate, request.rate),
                    FramesWithinBudget(size, request.budget));
}

LoadResult LoadVideoClip(const ClipRequest &request, const ClipProgress &progress,
                         const std::atomic_bool &cancelled)
{
    const QSize size = ClipFrameSize(request.info.size, request.longSide);
    const int wanted = ClipFrameCount(request.range, request.info.frameRate, request.rate);
    const int total = RequestedFrameCount(request);
    QByteArray bytes;
    WebpWriter writer(size, -1, [&bytes](const char *data, qsizetype length) {
        bytes.append(data, length);
        return true;
    });
    writer.preferSpeed();
    int done = 0;
    const QString problem = DecodeVideoRange(
        request.file, request.info, request.range, request.rate, size, total,
        [&](const QImage &frame) {
            // done is still this frame's index here, so the delays follow ClipFrameDelayMs's
            // sequence from frame 0.
            if (!writer.add(frame, ClipFrameDelayMs(done, request.rate)))
                return false;
            ++done;
            if (progress)
                progress(done, total);
            // Returning false asks the decoder to stop. Cancellation is checked after each frame,
            // as well as being passed to the decoder.
            return !cancelled;
        },
        cancelled);
    LoadResult result;
    if (cancelled)
        return result;
    // A file that ends early still gives the frames it had.
    if (done == 0 || !writer.finish()) {
        result.problem =
            problem.isEmpty() ? QStringLiteral("文件已损坏，或用了不支持的编码") : problem;
        return result;
    }
    result.picture = LoadPicture(std::move(bytes));
    if (!result.picture) {
        result.problem = QStringLiteral("片段无法转成动图");
        return result;
    }
    result.picture->sourceFile = request.file;
    const QString name = QFile::decodeName(request.file);
    // The path is kept only when decoding the name and encoding it again gives back the same
    // bytes.
    if (QFile::encodeName(name) == request.file)
        result.picture->sourcePath = name;
    // The budget note is added only when the cap, not an early end of the file, limited the
    // frames: for example 600 wanted, 517 allowed and 517 done.
    if (total < wanted && done == total)
        result.problem = BudgetText(done, request.rate);
    return result;
}

} // namespace mimora
