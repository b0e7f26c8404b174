#include "export/presets/StillEncoders.h"

#include "export/still/ImageStripSource.h"
#include "export/still/JpegWriter.h"

#include <QBuffer>
#include <QImageWriter>

#include <webp/encode.h>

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

int WriteToArray(const uint8_t *data, size_t size, const WebPPicture *picture)
{
    static_cast<QByteArray *>(picture->custom_ptr)
        ->append(reinterpret_cast<const char *>(data), qsizetype(size));
    return 1;
}

QByteArray Webp(const QImage &image, int quality)
{
    WebPConfig config;
    if (!WebPConfigPreset(&config, WEBP_PRESET_PICTURE, float(quality)))
        return {};
    config.use_sharp_yuv = 1;
    config.method = 5;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    WebPPicture picture;
    if (!WebPPictureInit(&picture))
        return {};
    picture.use_argb = 1;
    picture.width = argb.width();
    picture.height = argb.height();
    // Format_ARGB32 is B, G, R, A in memory on the little-endian machines this runs on.
    if (!WebPPictureImportBGRA(&picture, argb.constBits(), int(argb.bytesPerLine())))
        return {};
    QByteArray bytes;
    picture.writer = WriteToArray;
    picture.custom_ptr = &bytes;
    const bool ok = WebPEncode(&config, &picture) != 0;
    WebPPictureFree(&picture);
    return ok ? bytes : QByteArray();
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
