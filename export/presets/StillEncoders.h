#pragma once

#include "export/presets/ExportPreset.h"

#include <QByteArray>
#include <QImage>

namespace mimora {

/**
 * A still picture as the bytes of a file of format: PNG (alpha kept, compressed hard), JPEG
 * (4:4:4, at quality) or WebP: lossy at quality, with the sharp colour conversion that keeps a
 * caption's coloured edges crisp; at 90 and above, lossless or lossy at the quality that looks
 * like the original, as is better for the bytes (PlanWebp); lossless at 0. Empty when it cannot be
 * encoded; a GIF is not made here.
 */
QByteArray EncodeStill(const QImage &image, PresetFormat format, int quality);

} // namespace mimora
