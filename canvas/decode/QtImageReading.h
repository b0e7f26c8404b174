#pragma once

#include "canvas/decode/DecodeLimits.h"
#include "canvas/decode/DecodedPicture.h"

#include <QByteArray>

#include <optional>

class QImageReader;

namespace mimora {

/**
 * Sets up `reader` the one way every decoder uses Qt's readers: the format forced (the caller
 * has recognised it), content sniffing off, EXIF orientation applied.
 */
void ConfigureQtReader(QImageReader &reader);

/**
 * Reads the reader's next image as Format_ARGB32_Premultiplied under `limits` (Qt's allocation
 * limit is set from them first: it is process-wide). A null image when the read fails.
 */
QImage ReadQtFrame(QImageReader &reader, const DecodeLimits &limits);

/** How long a frame stays: browsers show frames stored as 10 ms or less for 100 ms. */
int FrameDelay(int storedMs);

/**
 * The one picture of `data` through Qt's handler for `format` ("jpeg", "bmp", "ico", a still
 * "webp"). The caller has already checked the header's size against `limits`.
 */
std::optional<DecodedPicture> ReadWithQt(const QByteArray &data, const char *format,
                                         const DecodeLimits &limits);

} // namespace mimora
