/*
 * Turns bytes or native paths into a LoadedPicture. LoadPicture decodes bytes and keeps them with
 * the decoding. LoadFirstPicture reads each path in turn until one decodes, and NativePaths
 * encodes text paths for it.
 */
#include "canvas/loading/LoadedPicture.h"

#include "canvas/decode/DroppedFile.h"
#include "canvas/decode/PictureDecoder.h"

#include <QFile>

namespace mimora {

std::optional<LoadedPicture> LoadPicture(ImageData bytes)
{
    std::optional<DecodedPicture> decoded = DecodePicture(bytes);
    if (!decoded)
        return std::nullopt;
    return LoadedPicture{std::move(bytes), std::move(*decoded), {}};
}

std::optional<LoadedPicture> LoadFirstPicture(const QList<QByteArray> &nativePaths,
                                              const std::atomic_bool &cancelled)
{
    for (const QByteArray &path : nativePaths) {
        // Checked between files, so a cancel stops before the next read, not during one.
        if (cancelled)
            return std::nullopt;
        // Read once: the same bytes are decoded for the size and kept by the canvas.
        if (std::optional<QByteArray> data = ReadDroppedNativeFile(path)) {
            if (std::optional<LoadedPicture> picture = LoadPicture(std::move(*data))) {
                picture->sourceFile = path;
                const QString name = QFile::decodeName(path);
                // The text name is kept only when it encodes back to the same bytes; otherwise
                // only sourceFile names the file.
                if (QFile::encodeName(name) == path)
                    picture->sourcePath = name;
                return picture;
            }
        }
    }
    return std::nullopt;
}

QList<QByteArray> NativePaths(const QStringList &paths)
{
    QList<QByteArray> native;
    for (const QString &path : paths)
        native.append(QFile::encodeName(path));
    return native;
}

} // namespace mimora
