#pragma once

#include "export/files/FileError.h"

#include <QString>

#include <functional>
#include <optional>

namespace mimora {

/** What a save did. */
struct SaveResult
{
    bool ok = false;
    /** The file written, when ok. */
    QString filePath;
    /**
     * Why nothing was saved, when not ok: the path concerned and the reason, for logs (the
     * window words its own message).
     */
    QString error;
    /** When not ok: the file or folder the failure concerns, and why, in words for a person. */
    QString failedPath;
    QString reason;
};

/** A failed save's message for a person: where it could not be saved, and why. */
QString SaveFailureText(const SaveResult &failed);

/** How the file is written before it gets its name. */
enum class TemporaryFile
{
    Unnamed, // O_TMPFILE, falling back to Named where the file system has no unnamed files
    Named    // under a hidden name, renamed when complete
};

/** What a finished file may do to a file of the same name. */
enum class Naming
{
    NeverReplace, // the name gets " (2)", " (3)", ... before the extension while taken
    Replace       // the file of that name is replaced, in one step
};

/**
 * Writes the whole content into the open file fd; nullopt when done, else why it failed.
 * The file is synced afterwards by WriteFolderFile.
 */
using FileContent = std::function<std::optional<FileError>(int fd)>;

/**
 * Asked once the content is written and synced, just before the file gets its name: false drops
 * the file (a cancel that came in time).
 */
using MayName = std::function<bool()>;

/**
 * Writes a file named stem + extension (extension with its dot) in folder. It is written
 * without a name (O_TMPFILE) in that folder and named only when complete and synced, so a
 * failure (missing or read-only folder, full disk, content that fails, ...) and even a crash
 * or kill leave nothing behind, and a replaced file stays whole until the new one takes its
 * name. Where the file system has no unnamed files, it is written under a hidden temporary
 * name and renamed when complete. A new file's mode is 0666 less the umask; a replaced file's
 * mode is kept, and its owner and group where the user may give them. mayName, when given, has
 * the last word before the file is named.
 */
SaveResult WriteFolderFile(const QString &folder, const QString &stem, const QString &extension,
                           Naming naming, const FileContent &content,
                           TemporaryFile temporaryFile = TemporaryFile::Unnamed,
                           const MayName &mayName = {});

} // namespace mimora
