#pragma once

#include "canvas/decode/PictureFrame.h"

#include <QByteArray>
#include <QSize>

#include <functional>
#include <optional>

namespace mimora {

/**
 * How close a file comes to the picture it was made from: the PSNR over red, green and blue,
 * in dB, of the file's frames as a viewer shows them against reference frames. Each file frame's
 * picture (fitted, centred in the file: a box's bars are left out) is scaled to the reference's
 * size and compared with every reference frame shown while it is, so a smaller picture and
 * dropped frames count as the eye sees them. Reference frames come from nextReference until it
 * gives nullopt; the file is decoded with Qt's reader for format ("gif", "webp", "jpeg",
 * "png"). 0 when the file gives no frame; 100 for no difference at all.
 */
double FilePsnr(const QByteArray &file, const QByteArray &format, QSize fileFitted,
                const std::function<std::optional<PictureFrame>()> &nextReference);

} // namespace mimora
