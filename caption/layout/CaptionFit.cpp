#include "caption/layout/CaptionFit.h"

#include "caption/layout/CaptionLayout.h"

#include <algorithm>

namespace mimora {

namespace {

bool Fits(const QString &text, QFont font, int pixels, QSize box, QPaintDevice *device)
{
    font.setPixelSize(pixels);
    const QSizeF extent = CaptionLayout(text, font, box.width(), device).extent();
    return extent.width() <= box.width() && extent.height() <= box.height();
}

} // namespace

int FittedPixelSize(const QString &text, const QFont &font, int chosenPixels, QSize box,
                    QPaintDevice *device)
{
    const int chosen = std::max(1, chosenPixels);
    if (text.isEmpty() || Fits(text, font, chosen, box, device))
        return chosen;
    // Smaller text wraps into no more room than larger text, so halve the range each step.
    int fits = 1;
    int fitsNot = chosen;
    while (fitsNot - fits > 1) {
        const int middle = fits + (fitsNot - fits) / 2;
        (Fits(text, font, middle, box, device) ? fits : fitsNot) = middle;
    }
    return fits;
}

} // namespace mimora
