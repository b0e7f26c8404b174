/*
 * Turns an AnimationSnapshot into a file or into GIF bytes. SaveAs and SaveGifToFolder give
 * WriteFolderFile a callback that writes to a file descriptor. Still formats go through
 * WriteShown. Animations go through WriteFrames, which picks ExportWebp or ExportGif and writes
 * through a FileSink that keeps the errno of a failed write. WriteFolderFile is handed
 * UnlessCancelled, so naming the file and a cancel are settled by one control.commit(). Outcome
 * folds the save, the frame counts and the cancel into a FileExportResult. EncodeGif does the same
 * in memory and commits before it hands its bytes over.
 */
#include "export/animation/AnimationFiles.h"

#include "export/files/DateTimeText.h"
#include "export/still/EncodePng.h"
#include "export/still/JpegWriter.h"
#include "export/still/SnapshotStripSource.h"
#include "export/still/WriteAll.h"

#include <QFileInfo>

namespace mimora {

namespace {

// Frames in a GIF or WebP; the reason when the file is not whole.
struct WrittenFrames
{
    // Filled inside the WriteFolderFile callback and read by Outcome after that call returns.
    AnimationExportResult result;
    int writeErrno = 0; // what the sink met, which says more than "could not be written"

    // Null only when the exporter calls the file complete; otherwise a recorded sink errno wins
    // over the exporter's error text.
    std::optional<FileError> problem() const
    {
        // A file cut short by a frame that did not decode is still complete here, so it is not
        // reported as a problem; Outcome marks it partial instead.
        if (result.complete)
            return std::nullopt;
        if (writeErrno != 0)
            return FileError::fromErrno(writeErrno);
        return FileError(result.error);
    }
};

AnimationExportResult WriteFrames(const AnimationSnapshot &snapshot, SaveFormat format,
                                  const ByteSink &sink, AnimationExportControl &control)
{
    // seeThrough is left false, so every frame shows the canvas background where the picture is.
    std::unique_ptr<AnimationSource> frames = SnapshotFrames(snapshot);
    if (format == SaveFormat::Webp)
        return ExportWebp(*frames, sink, &control);
    GifQuantiseOptions options;
    // The captions' fill and outline colours are passed to the GIF quantiser as reserved palette
    // colours.
    options.reserved = CaptionColours(snapshot.shown);
    return ExportGif(*frames, sink, options, &control);
}

// The file's bytes go to fd; a failed write is remembered with its reason.
ByteSink FileSink(int fd, int *error)
{
    // The lambda holds the error pointer, so the int it points to must outlive every write;
    // WrittenFrames in the caller's scope does.
    return [fd, error](const char *data, qsizetype size) {
        if (WriteAll(fd, data, size))
            return true;
        *error = errno;
        return false;
    };
}

// The picture on screen, captions included, as a still file.
std::optional<FileError> WriteShown(const PictureSnapshot &shown, SaveFormat format, int fd)
{
    SnapshotStripSource source(shown);
    // A 0 × 0 picture is refused before a JPEG or PNG writer is created.
    if (source.size().isEmpty())
        return FileError(QStringLiteral("empty picture"), QStringLiteral("画面是空的（0 × 0）"));
    if (format == SaveFormat::Jpeg) {
        JpegWriter writer;
        if (!writer.write(source, fd))
            return writer.error();
        return std::nullopt;
    }
    return WritePng(source, fd);
}

// The file is named only while no cancel came first; once named, a cancel is too late.
MayName UnlessCancelled(AnimationExportControl &control)
{
    // Holds control by reference; it stays valid because control is a parameter of the caller,
    // which outlives WriteFolderFile.
    return [&control] { return control.commit(); };
}

FileExportResult Outcome(SaveResult saved, const WrittenFrames &frames,
                         const AnimationExportControl &control)
{
    FileExportResult result;
    result.saved = std::move(saved);
    result.cancelled = control.cancelled();
    // An incomplete file counts as zero frames, whatever bytes reached the sink, because problem()
    // reports it as a failure.
    result.framesWritten = frames.result.complete ? frames.result.framesRead : 0;
    // Partial means a whole file that still holds fewer frames than the source had, since decoding
    // stopped early.
    result.partial = frames.result.complete && frames.result.sourceFailed;
    return result;
}

} // namespace

FileExportResult SaveAs(const AnimationSnapshot &snapshot, const QString &path, SaveFormat format,
                        AnimationExportControl &control)
{
    const QFileInfo file(path);
    // Still formats have a single step, so progress is reported once as 0 of 1.
    if (!HoldsAnimation(format)) {
        if (control.progress)
            control.progress(0, 1);
        FileExportResult result;
        result.saved = WriteFolderFile(
            file.absolutePath(), file.fileName(), {}, Naming::Replace,
            [&](int fd) { return WriteShown(snapshot.shown, format, fd); }, TemporaryFile::Unnamed,
            UnlessCancelled(control));
        // Read after WriteFolderFile, so it is true only when a cancel came before the commit.
        result.cancelled = control.cancelled();
        result.framesWritten = result.saved.ok ? 1 : 0;
        return result;
    }
    WrittenFrames frames;
    SaveResult saved = WriteFolderFile(
        file.absolutePath(), file.fileName(), {}, Naming::Replace,
        [&](int fd) {
            frames.result =
                WriteFrames(snapshot, format, FileSink(fd, &frames.writeErrno), control);
            return frames.problem();
        },
        TemporaryFile::Unnamed, UnlessCancelled(control));
    return Outcome(std::move(saved), frames, control);
}

FileExportResult SaveGifToFolder(const AnimationSnapshot &snapshot, const QString &folder,
                                 const QDateTime &when, AnimationExportControl &control)
{
    WrittenFrames frames;
    SaveResult saved = WriteFolderFile(
        folder, DateTimeText(when), QStringLiteral(".gif"), Naming::NeverReplace,
        [&](int fd) {
            frames.result =
                WriteFrames(snapshot, SaveFormat::Gif, FileSink(fd, &frames.writeErrno), control);
            return frames.problem();
        },
        TemporaryFile::Unnamed, UnlessCancelled(control));
    return Outcome(std::move(saved), frames, control);
}

FileExportResult EncodeGif(const AnimationSnapshot &snapshot, AnimationExportControl &control)
{
    QByteArray bytes;
    WrittenFrames frames;
    // Appending to a QByteArray never fails here, so writeErrno stays 0 and problem() gives only
    // the exporter's error.
    frames.result = WriteFrames(
        snapshot, SaveFormat::Gif,
        [&bytes](const char *data, qsizetype size) {
            bytes.append(data, size);
            return true;
        },
        control);
    SaveResult encoded;
    encoded.ok = frames.result.complete;
    if (const std::optional<FileError> problem = frames.problem()) {
        encoded.error = problem->log;
        encoded.reason = problem->words;
    }
    QByteArray shownPng;
    if (encoded.ok) {
        // Programs that take only still pictures get the frame on screen.
        SnapshotStripSource shown(snapshot.shown);
        // The PNG is encoded before the commit, so a cancel that comes during this step still
        // wins.
        shownPng = EncodePngQuickly(shown);
    }
    // Handed over only while no cancel came first.
    if (encoded.ok && !control.commit()) {
        encoded.ok = false;
        encoded.error = QStringLiteral("cancelled");
    }
    FileExportResult result = Outcome(std::move(encoded), frames, control);
    // The bytes are handed over only when the GIF was complete and the commit succeeded.
    if (result.saved.ok) {
        result.bytes = std::move(bytes);
        result.shownPng = std::move(shownPng);
    }
    return result;
}

} // namespace mimora
