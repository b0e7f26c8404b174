/*
 * Compares the image on screen with the next frame pixel by pixel, marks the changed pixels in the
 * mask, and feeds each row's leftmost and rightmost change to RowBounds for the bounding
 * rectangle.
 */
#include "export/animation/gif/FrameDifference.h"

#include <algorithm>
#include <cstdlib>

namespace mimora {

QRect ChangedPixels(const QImage &shown, const QImage &next, int tolerance,
                    std::vector<std::uint8_t> &mask)
{
    const int width = next.width();
    const int height = next.height();
    mask.assign(size_t(width) * size_t(height), 0);
    // The mask is already sized and zeroed for next, so a size mismatch returns an empty rectangle
    // with an all-zero mask.
    if (shown.size() != next.size())
        return QRect();
    // Where both can be see-through, turning opaque is a change whatever the colours.
    const bool alpha = shown.hasAlphaChannel() && next.hasAlphaChannel();
    // With alpha the quick test compares all four bytes; otherwise only RGB.
    const QRgb compared = alpha ? 0xFFFFFFFF : 0xFFFFFF;
    RowBounds bounds;
    for (int y = 0; y < height; ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(shown.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(next.constScanLine(y));
        std::uint8_t *m = mask.data() + size_t(y) * size_t(width);
        int rowLeft = width, rowRight = -1;
        for (int x = 0; x < width; ++x) {
            // Identical pixels are skipped before any per-channel work.
            if (((a[x] ^ b[x]) & compared) == 0)
                continue;
            const int d =
                std::max({std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                          std::abs(qBlue(a[x]) - qBlue(b[x]))});
            // With tolerance 2, (10,20,30) against (12,20,31) gives d = 2 and stays unchanged; any
            // alpha difference counts as a change.
            if (d <= tolerance && (!alpha || qAlpha(a[x]) == qAlpha(b[x])))
                continue;
            m[x] = 1;
            rowLeft = std::min(rowLeft, x);
            rowRight = x;
        }
        bounds.addRow(y, rowLeft, rowRight);
    }
    return bounds.rect();
}

} // namespace mimora
