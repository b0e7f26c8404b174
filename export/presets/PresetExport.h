#pragma once

#include "export/animation/AnimationExport.h"
#include "export/animation/AnimationSnapshot.h"
#include "export/files/FolderFile.h"
#include "export/presets/ExportPreset.h"

#include <QByteArray>
#include <QDateTime>

#include <functional>
#include <memory>
#include <vector>

namespace mimora {

/** What making a picture for a preset did. */
struct PresetExportResult
{
    /** The file written, or why there is none. */
    SaveResult saved;
    bool cancelled = false;
    /** No setting brought the file under the limit: nothing was written. */
    bool nothingFits = false;
    /** The file's bytes, for the clipboard. */
    QByteArray bytes;
    PresetFormat format = PresetFormat::Png;
    /** The file's size, and the picture's in it (smaller in a box's bars). */
    QSize size;
    QSize pictureSize;
    int frames = 0;
    /** An animation of which only the first frame went out, the format taking no more. */
    bool firstFrameOnly = false;
    /** A frame did not decode: the file holds the frames before it. */
    bool partial = false;
    /** Encodes it took to find the file. */
    int attempts = 0;
};

/**
 * The snapshot encoded for preset in memory: every caption, rendered at the canvas's full size,
 * then fitted to the preset's size, in its format, the best-looking file under its byte limit
 * that a few encodes find (see SizeSearch). Never a file over the limit. Runs on the calling
 * thread, never the GUI thread; control gives progress and cancels.
 */
PresetExportResult EncodeForPreset(const AnimationSnapshot &snapshot, const ExportPreset &preset,
                                   AnimationExportControl &control);

/** Frames to encode for a preset, made anew for each encode the search tries. */
struct PresetFrames
{
    std::function<std::unique_ptr<AnimationSource>()> make;
    bool animated = false;
    /** Colours every GIF palette keeps exactly (a caption's). */
    std::vector<QRgb> reserved;
};

/** The same for any frames (a still gives one). */
PresetExportResult EncodeForPreset(const PresetFrames &frames, const ExportPreset &preset,
                                   AnimationExportControl &control);

/**
 * EncodeForPreset, then the file in folder, named DateTimeText(when) + "-" + the preset's tag,
 * never replacing a file. Nothing is written when nothing fits, or when cancelled.
 */
PresetExportResult ExportForPreset(const AnimationSnapshot &snapshot, const ExportPreset &preset,
                                   const QString &folder, const QDateTime &when,
                                   AnimationExportControl &control);

} // namespace mimora
