#pragma once

#include <QImage>

namespace mimora {

/**
 * image scaled to size through a Lanczos filter (three lobes, widened by the shrink factor),
 * which keeps edges and fine detail that an area average softens: a sticker's text and a
 * photo's texture stay crisp when shrunk a little (a 640 px clip to Telegram's 512 or to half)
 * or grown. Shrunk to 40 % or less it is an area average, which measures as close to the original
 * there and rings less around flat colours. The result is Format_ARGB32_Premultiplied; a null image
 * for an empty size.
 */
QImage SharpScaled(const QImage &image, QSize size);

} // namespace mimora
