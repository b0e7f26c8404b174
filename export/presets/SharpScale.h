#pragma once

#include <QImage>

namespace mimora {

/**
 * image scaled to size through a Lanczos filter (three lobes, widened by the shrink factor),
 * which keeps edges and fine detail that an area average softens: a sticker's text and a
 * photo's texture stay crisp at a fraction of the size. A picture more than three times the
 * size is first averaged down to twice it, which costs nothing visible and keeps the filter
 * short. The result is Format_ARGB32_Premultiplied; a null image for an empty size.
 */
QImage SharpScaled(const QImage &image, QSize size);

} // namespace mimora
