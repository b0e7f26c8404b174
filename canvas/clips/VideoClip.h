#pragma once

#include "canvas/clips/ClipFrames.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>

namespace mimora {

/** A video file a clip can be cut from, as probed on a worker; its first frame for a preview. */
struct ProbedVideo
{
    QByteArray file; ///< as the file system names it
    ClipInfo info;
    QImage firstFrame;
};

/**
 * Opens a video file and reads what a clip dialog needs: size, frame rate (25 when the file
 * does not say), frame count, the first frame. nullopt and a problem (a Chinese sentence part,
 * "文件已损坏..." ) for a file that holds no readable video. Blocks: call it on a worker.
 */
std::optional<ProbedVideo> ProbeVideo(const QByteArray &nativePath, QString *problem);

/**
 * Decodes `range` of a video at `rate` frames per second and `size`, handing each frame to take
 * in order, until ClipFrameCount frames, maxFrames frames, the end of the file, take returns
 * false or cancelled turns true. Gives the problem that stopped it, empty when none did.
 * Blocks: call it on a worker.
 */
QString DecodeVideoRange(const QByteArray &nativePath, const ClipInfo &info, ClipRange range,
                         int rate, QSize size, int maxFrames,
                         const std::function<bool(const QImage &frame)> &take,
                         const std::atomic_bool &cancelled);

} // namespace mimora
