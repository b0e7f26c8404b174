#include "export/files/SaveToFolder.h"

#include "export/files/DateTimeText.h"
#include "export/still/JpegWriter.h"

namespace mimora {

SaveResult SaveToFolder(StripSource &source, const QString &folder, const QDateTime &when,
                        TemporaryFile temporaryFile)
{
    if (source.size().isEmpty()) {
        SaveResult result;
        result.error = folder + QStringLiteral(": empty picture");
        return result;
    }
    return WriteFolderFile(
        folder, DateTimeText(when), QStringLiteral(".jpg"), Naming::NeverReplace,
        [&source](int fd) -> std::optional<QString> {
            JpegWriter writer;
            if (!writer.write(source, fd))
                return writer.errorString();
            return std::nullopt;
        },
        temporaryFile);
}

} // namespace mimora
