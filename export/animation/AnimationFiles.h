#pragma once

#include "export/animation/AnimationExport.h"
#include "export/animation/AnimationSnapshot.h"
#include "export/files/FolderFile.h"
#include "export/still/SaveFormat.h"

#include <QByteArray>
#include <QDateTime>

namespace mimora {

/** What writing a snapshot out did. */
struct FileExportResult
{
    /** The file written, or why there is none (see WriteFolderFile). */
    SaveResult saved;
    bool cancelled = false;
    /** Frames in what was written. */
    int framesWritten = 0;
    /** A frame did not decode: what was written holds the frames before it. */
    bool partial = false;
    /** The encoded file itself, for EncodeGif only. */
    QByteArray bytes;
    /** The frame on screen as PNG, for EncodeGif only. */
    QByteArray shownPng;
};

/**
 * Writes the snapshot to path as format asks, replacing a file of that name in one step (see
 * WriteFolderFile): an animation as GIF or WebP gets every frame, each caption over it, each
 * frame's delay and the loop count; as JPEG or PNG, and a still picture in any format, gets the
 * picture shown, the pixels copy delivers. Nothing is left behind when cancelled or failed: a
 * cancel counts until the file is named (see AnimationExportControl).
 * Runs on the calling thread, never the GUI thread; control gives progress in frames.
 */
FileExportResult SaveAs(const AnimationSnapshot &snapshot, const QString &path, SaveFormat format,
                        AnimationExportControl &control);

/**
 * Writes the snapshot's frames as a GIF named DateTimeText(when) + ".gif" in folder, never
 * replacing a file (" (2).gif", ... when taken).
 */
FileExportResult SaveGifToFolder(const AnimationSnapshot &snapshot, const QString &folder,
                                 const QDateTime &when, AnimationExportControl &control);

/**
 * The snapshot's frames as the bytes of a GIF file, in bytes, and the picture shown as a PNG,
 * in shownPng; no file is written.
 */
FileExportResult EncodeGif(const AnimationSnapshot &snapshot, AnimationExportControl &control);

} // namespace mimora
