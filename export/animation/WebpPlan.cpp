/*
 * Measures how a frame encodes as a still WebP, so that the writer can choose lossless or lossy. A
 * frame is imported into a WebPPicture as BGRA or BGRX and encoded with the caller's config into a
 * QByteArray through a writer callback. Lossy results are decoded again to compute their PSNR
 * against the frame. PlanWebp drives ChooseWebp with a callback that encodes at each quality asked
 * for. When a buffer is wanted, it keeps each trial's bytes so the chosen file need not be encoded
 * again.
 */
#include "export/animation/WebpPlan.h"

#include <webp/decode.h>

#include <cmath>
#include <utility>
#include <vector>

namespace mimora {

namespace {

int WriteToArray(const uint8_t *data, size_t size, const WebPPicture *picture)
{
    // libwebp calls this with the file in chunks; custom_ptr must point to the QByteArray set in
    // EncodeWebpStill, and returning 1 lets encoding go on.
    static_cast<QByteArray *>(picture->custom_ptr)
        ->append(reinterpret_cast<const char *>(data), qsizetype(size));
    return 1;
}

// One pixel's channels as they are seen: colour weighed by alpha when alpha counts.
void AddError(QRgb want, const uint8_t *got, bool alpha, double *sse)
{
    // got is B, G, R, A.
    const int a = alpha ? qAlpha(want) : 255, b = alpha ? got[3] : 255;
    // Each colour is weighed by its alpha: want red 200 at alpha 255 against got red 200 at alpha
    // 128 gives d = (51000 − 25600) / 255 ≈ 99.6; without alpha both weights are 255 and d is the
    // plain difference.
    const int channels[3][2] = {
        {qBlue(want), got[0]}, {qGreen(want), got[1]}, {qRed(want), got[2]}};
    for (const auto &c : channels) {
        const double d = (c[0] * a - c[1] * b) / 255.0;
        *sse += d * d;
    }
    // Alpha is a fourth sample, which is why WebpPsnr counts 4 samples per pixel when alpha is on.
    if (alpha)
        *sse += double(a - b) * (a - b);
}

} // namespace

bool ImportWebpPicture(const QImage &frame, bool alpha, WebPPicture &picture)
{
    if (!WebPPictureInit(&picture))
        return false;
    picture.width = frame.width();
    picture.height = frame.height();
    // The picture holds ARGB pixels as imported; the encoder converts them as its config asks.
    picture.use_argb = 1;
    // QImage's 32-bit formats are B, G, R, A in memory on the little-endian machines this runs on.
    return (alpha ? WebPPictureImportBGRA(&picture, frame.constBits(), int(frame.bytesPerLine()))
                  : WebPPictureImportBGRX(&picture, frame.constBits(),
                                          int(frame.bytesPerLine()))) != 0;
}

QByteArray EncodeWebpStill(const QImage &frame, bool alpha, const WebPConfig &config)
{
    WebPPicture picture;
    const bool imported = ImportWebpPicture(frame, alpha, picture);
    QByteArray bytes;
    // The writer is set whatever the import did; WebPEncode runs only when the import succeeded.
    picture.writer = WriteToArray;
    picture.custom_ptr = &bytes;
    const bool ok = imported && WebPEncode(&config, &picture) != 0;
    WebPPictureFree(&picture);
    // Any failure gives empty bytes, which ChooseWebp reads as a size of 0.
    return ok ? bytes : QByteArray();
}

double WebpPsnr(const QImage &frame, bool alpha, const QByteArray &webp)
{
    int width = 0, height = 0;
    // The file is decoded as BGRA to match QImage's memory order, which AddError reads; the rows
    // come tightly packed, width × 4 bytes each.
    uint8_t *decoded = WebPDecodeBGRA(reinterpret_cast<const uint8_t *>(webp.constData()),
                                      size_t(webp.size()), &width, &height);
    if (!decoded)
        return 0;
    double sse = 0;
    const bool fits = width == frame.width() && height == frame.height();
    // When the sizes differ the loop is skipped, but the decoded buffer is still freed before 0 is
    // returned.
    for (int y = 0; fits && y < height; ++y) {
        const QRgb *want = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
        const uint8_t *got = decoded + size_t(y) * size_t(width) * 4;
        for (int x = 0; x < width; ++x)
            AddError(want[x], got + 4 * x, alpha, &sse);
    }
    WebPFree(decoded);
    if (!fits)
        return 0;
    const double samples = double(width) * height * (alpha ? 4 : 3);
    // 10·log10(255² · samples / sse): a mean squared error of 6.5 per sample gives 10·log10(65025
    // / 6.5) ≈ 40 dB; equal images give 99 rather than infinity.
    return sse <= 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 * samples / sse);
}

WebpPlan PlanWebp(const QImage &frame, bool alpha, const WebpConfigFor &configFor,
                  QByteArray *chosen)
{
    // Lossless is encoded once, up front; its size lets ChooseWebp stop early once a lossy trial
    // is already large enough.
    QByteArray lossless = EncodeWebpStill(frame, alpha, configFor({true, 0}));
    std::vector<std::pair<int, QByteArray>> lossy;
    const WebpPlan plan = ChooseWebp(size_t(lossless.size()), [&](int quality) {
        QByteArray bytes = EncodeWebpStill(frame, alpha, configFor({false, quality}));
        const LossyTrial trial{size_t(bytes.size()),
                               bytes.isEmpty() ? 0.0 : WebpPsnr(frame, alpha, bytes)};
        // Trial bytes are kept only when the caller wants the file, so a plan without it holds one
        // encode at a time.
        if (chosen)
            lossy.emplace_back(quality, std::move(bytes));
        return trial;
    });
    if (chosen) {
        // Cleared first: when the chosen encode failed, its bytes were empty, so chosen ends up
        // empty.
        chosen->clear();
        if (plan.lossless)
            *chosen = std::move(lossless);
        else
            for (auto &[quality, bytes] : lossy)
                if (quality == plan.quality)
                    *chosen = std::move(bytes);
    }
    return plan;
}

} // namespace mimora
