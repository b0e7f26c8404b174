/*
 * Saves a picture as a JPEG in folder under the stem DateTimeText makes from when, never replacing
 * a file, by handing WriteFolderFile a writer that encodes straight into the file's descriptor.
 */
#include "export/files/SaveToFolder.h"

#include "export/files/DateTimeText.h"
#include "export/still/JpegWriter.h"

namespace mimora {

SaveResult SaveToFolder(StripSource &source, const QString &folder, const QDateTime &when,
                        TemporaryFile temporaryFile)
{
    // An empty picture fails before the folder is touched, so nothing is created for it.
    if (source.size().isEmpty()) {
        SaveResult result;
        result.error = folder + QStringLiteral(": empty picture");
        result.failedPath = folder;
        result.reason = QStringLiteral("画面是空的（0 × 0）");
        return result;
    }
    return WriteFolderFile(
        folder, DateTimeText(when), QStringLiteral(".jpg"), Naming::NeverReplace,
        [&source](int fd) -> std::optional<FileError> {
            JpegWriter writer;
            if (!writer.write(source, fd))
                return writer.error();
            return std::nullopt;
        },
        temporaryFile);
}

} // namespace mimora
