#pragma once

#include "export/files/FileError.h"
#include "export/still/StripSource.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace mimora {

/** The image as the bytes of a PNG file; empty for a null image or when encoding fails. */
QByteArray EncodePng(const QImage &image);

/**
 * The image's colours as an opaque PNG (8-bit RGB; alpha is not kept), encoded for speed:
 * zlib's fastest level and one cheap filter, several times faster than EncodePng and somewhat
 * larger. Meant for pictures handed to another program at once (a drag, the clipboard). Empty
 * for a null image or when encoding fails.
 */
QByteArray EncodePngQuickly(const QImage &image);

/**
 * The same for a picture made strip by strip, holding one strip at a time besides the PNG.
 * Empty for an empty picture or when a strip cannot be had (a null strip ends the encoding).
 */
QByteArray EncodePngQuickly(StripSource &source);

/**
 * Writes the picture strip by strip into the file fd as an opaque PNG (8-bit RGB, zlib's
 * default level), so that memory stays a strip whatever the picture's size. nullopt when it is
 * written, else why not.
 */
std::optional<FileError> WritePng(StripSource &source, int fd);

} // namespace mimora
