#include "export/presets/SharpScale.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace mimora {

namespace {

constexpr double kLobes = 3.0;

double Lanczos(double x)
{
    x = std::abs(x);
    if (x < 1e-9)
        return 1.0;
    if (x >= kLobes)
        return 0.0;
    const double px = std::numbers::pi * x;
    return kLobes * std::sin(px) * std::sin(px / kLobes) / (px * px);
}

// For each output position, the input positions it weighs and their weights (summing to 1).
struct Taps
{
    int first = 0;
    std::vector<float> weights;
};

std::vector<Taps> TapsFor(int from, int to)
{
    const double ratio = double(from) / to;
    const double widen = std::max(ratio, 1.0);
    const double reach = kLobes * widen;
    std::vector<Taps> all(to);
    for (int i = 0; i < to; ++i) {
        const double centre = (i + 0.5) * ratio - 0.5;
        const int first = std::max(int(std::floor(centre - reach)) + 1, 0);
        const int last = std::min(int(std::ceil(centre + reach)) - 1, from - 1);
        Taps &taps = all[i];
        taps.first = first;
        double sum = 0;
        for (int x = first; x <= last; ++x) {
            const double w = Lanczos((x - centre) / widen);
            taps.weights.push_back(float(w));
            sum += w;
        }
        if (taps.weights.empty()) { // a picture of one pixel
            taps.first = std::clamp(int(std::lround(centre)), 0, from - 1);
            taps.weights.push_back(1.0f);
            sum = 1.0;
        }
        for (float &w : taps.weights)
            w = float(w / sum);
    }
    return all;
}

uchar Clamped(float v)
{
    return uchar(std::clamp(std::lround(v), 0L, 255L));
}

} // namespace

QImage SharpScaled(const QImage &image, QSize size)
{
    if (image.isNull() || size.isEmpty())
        return {};
    // Shrunk to 40 % or less, an area average measures as close to the original as the
    // filter does, and better on flat colours, whose edges the filter's lobes ring around.
    if (2 * image.width() >= 5 * size.width() || 2 * image.height() >= 5 * size.height())
        return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (source.size() == size)
        return source;
    const int w = size.width(), h = size.height(), sh = source.height();

    // Across, into rows of floats (no rounding between the passes), then down.
    const std::vector<Taps> across = TapsFor(source.width(), w);
    std::vector<float> rows(size_t(w) * sh * 4);
    for (int y = 0; y < sh; ++y) {
        const uchar *in = source.constScanLine(y);
        float *out = rows.data() + size_t(y) * w * 4;
        for (int x = 0; x < w; ++x) {
            const Taps &t = across[x];
            float c[4] = {0, 0, 0, 0};
            const uchar *p = in + t.first * 4;
            for (float weight : t.weights) {
                for (int k = 0; k < 4; ++k)
                    c[k] += weight * p[k];
                p += 4;
            }
            std::copy(c, c + 4, out + x * 4);
        }
    }
    const std::vector<Taps> down = TapsFor(sh, h);
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return {};
    std::vector<float> line(size_t(w) * 4);
    for (int y = 0; y < h; ++y) {
        const Taps &t = down[y];
        std::fill(line.begin(), line.end(), 0.0f);
        for (size_t j = 0; j < t.weights.size(); ++j) {
            const float weight = t.weights[j];
            const float *row = rows.data() + size_t(t.first + int(j)) * w * 4;
            for (int i = 0; i < w * 4; ++i)
                line[i] += weight * row[i];
        }
        uchar *o = out.scanLine(y);
        for (int x = 0; x < w; ++x) {
            // Byte order of a premultiplied pixel in memory: the alpha bounds the colours.
            const int alphaAt = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? 3 : 0;
            const uchar alpha = Clamped(line[x * 4 + alphaAt]);
            for (int k = 0; k < 4; ++k)
                o[x * 4 + k] = k == alphaAt ? alpha : std::min(Clamped(line[x * 4 + k]), alpha);
        }
    }
    return out;
}

} // namespace mimora
