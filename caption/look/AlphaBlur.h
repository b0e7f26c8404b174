#pragma once

class QImage;

namespace mimora {

/**
 * Softens an alpha mask (QImage::Format_Alpha8) in place: three box blurs of the given
 * radius across and three down, close to a Gaussian. Beyond the edges counts as empty.
 * A radius below 1 changes nothing.
 */
void BlurAlpha(QImage &mask, int radius);

} // namespace mimora
