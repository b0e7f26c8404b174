#include "export/presets/StillEncoders.h"

#include "export/animation/WebpPlan.h"
#include "export/still/ImageStripSource.h"
#include "export/still/JpegWriter.h"

#include <QBuffer>
#include <QImageWriter>

#include <sys/mman.h>
#include <unistd.h>

namespace mimora {

namespace {

QByteArray Png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(0); // zlib's strongest level: these pictures are small and meet a limit
    if (!writer.write(image))
        return {};
    return bytes;
}

// Our JPEG writer streams to a file; an anonymous one in memory takes its bytes.
QByteArray Jpeg(const QImage &image, int quality)
{
    const int fd = memfd_create("mimora-jpeg", MFD_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray bytes;
    ImageStripSource source(image);
    JpegWriter writer(quality);
    if (writer.write(source, fd)) {
        const off_t size = lseek(fd, 0, SEEK_CUR);
        if (size > 0) {
            bytes.resize(qsizetype(size));
            if (pread(fd, bytes.data(), size_t(size), 0) != ssize_t(size))
                bytes.clear();
        }
    }
    close(fd);
    return bytes;
}

// The sticker search's best quality: there the file is as lossless or lossy WebP chooses.
constexpr int kBestWebpQuality = 90;

WebPConfig WebpConfig(const WebpPlan &plan)
{
    WebPConfig config;
    WebPConfigPreset(&config, WEBP_PRESET_PICTURE, plan.lossless ? 75 : float(plan.quality));
    config.lossless = plan.lossless ? 1 : 0;
    config.use_sharp_yuv = plan.lossless ? 0 : 1;
    config.method = 5;
    return config;
}

QByteArray Webp(const QImage &image, int quality)
{
    const bool alpha = image.hasAlphaChannel();
    const QImage frame =
        image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (quality >= kBestWebpQuality) {
        // The trials encode as the file would: the chosen one is the file.
        QByteArray chosen;
        const WebpPlan plan = PlanWebp(frame, alpha, WebpConfig, &chosen);
        return chosen.isEmpty() ? EncodeWebpStill(frame, alpha, WebpConfig(plan)) : chosen;
    }
    const WebpPlan plan = quality <= 0 ? WebpPlan{true, 0} : WebpPlan{false, quality};
    return EncodeWebpStill(frame, alpha, WebpConfig(plan));
}

} // namespace

QByteArray EncodeStill(const QImage &image, PresetFormat format, int quality)
{
    if (image.isNull())
        return {};
    switch (format) {
    case PresetFormat::Png:
        return Png(image);
    case PresetFormat::Jpeg:
        return Jpeg(image.convertToFormat(QImage::Format_RGB32), quality);
    case PresetFormat::Webp:
        return Webp(image, quality);
    case PresetFormat::Gif:
        break;
    }
    return {};
}

} // namespace mimora
