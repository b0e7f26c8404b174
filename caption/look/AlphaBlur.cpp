#include "caption/look/AlphaBlur.h"

#include <QImage>

#include <vector>

namespace mimora {

namespace {

// One box blur over count values spaced stride bytes apart, through a scratch copy.
void BoxPass(uchar *first, int count, qsizetype stride, int radius, std::vector<int> &scratch)
{
    scratch.assign(static_cast<std::size_t>(count), 0);
    for (int i = 0; i < count; ++i)
        scratch[static_cast<std::size_t>(i)] = first[i * stride];
    const int window = 2 * radius + 1;
    int sum = 0;
    // The running sum over [i - radius, i + radius], outside the line counting as 0.
    for (int i = 0; i < radius && i < count; ++i)
        sum += scratch[static_cast<std::size_t>(i)];
    for (int i = 0; i < count; ++i) {
        if (i + radius < count)
            sum += scratch[static_cast<std::size_t>(i + radius)];
        if (i - radius - 1 >= 0)
            sum -= scratch[static_cast<std::size_t>(i - radius - 1)];
        first[i * stride] = static_cast<uchar>((sum + window / 2) / window);
    }
}

} // namespace

void BlurAlpha(QImage &mask, int radius)
{
    if (radius < 1 || mask.isNull() || mask.format() != QImage::Format_Alpha8)
        return;
    std::vector<int> scratch;
    const int w = mask.width();
    const int h = mask.height();
    const qsizetype stride = mask.bytesPerLine();
    uchar *bits = mask.bits();
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y)
            BoxPass(bits + y * stride, w, 1, radius, scratch);
        for (int x = 0; x < w; ++x)
            BoxPass(bits + x, h, stride, radius, scratch);
    }
}

} // namespace mimora
