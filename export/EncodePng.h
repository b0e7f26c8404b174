#pragma once

#include <QByteArray>
#include <QImage>

namespace mimora {

/** The image as the bytes of a PNG file; empty for a null image or when encoding fails. */
QByteArray EncodePng(const QImage &image);

} // namespace mimora
