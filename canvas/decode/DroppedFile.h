#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace mimora {

/** The largest dropped file that is read at all. */
inline constexpr qint64 kMaxDroppedFileBytes = qint64(256) << 20;

/**
 * Reads a dropped file whole, once, when its first bytes are a picture's (RecognisePicture):
 * a file that is no picture is left after its first few bytes. Only a regular file of at most
 * kMaxDroppedFileBytes is read: a directory, device, FIFO or socket, a larger file, a file that
 * is no picture, and a file that is missing, vanishes or fails to read all give std::nullopt.
 * It never blocks on a FIFO or a device.
 */
std::optional<QByteArray> ReadDroppedFile(const QString &path);

/** The same with another size limit, for tests. */
std::optional<QByteArray> ReadDroppedFile(const QString &path, qint64 maxBytes);

/** The same for a path as the file system names it (any bytes, text or not). */
std::optional<QByteArray> ReadDroppedNativeFile(const QByteArray &nativePath,
                                                qint64 maxBytes = kMaxDroppedFileBytes);

/**
 * The first (at most) `bytes` bytes of a regular file, under the same rules as a dropped file's
 * reading (no directory, device, FIFO or socket); std::nullopt when it cannot be read.
 */
std::optional<QByteArray> ReadDroppedFileHead(const QByteArray &nativePath, int bytes);

} // namespace mimora
