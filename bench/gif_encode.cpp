// Feeds frames to the animation encoder, for bench/gif_vs_ffmpeg.sh:
//   gif_encode raw WxH DELAY_MS IN.rgb OUT.gif       raw RGB frames, captioned, as a GIF
//   gif_encode reference WxH DELAY_MS IN.rgb OUT.rgb the same captioned frames, raw, for the peers
//   gif_encode picture IN OUT.gif                    a picture file's frames, as the canvas shows
//   them gif_encode load IN                               holds a picture file as the canvas does
// The caption is the same meme look every time: bold white text with a black outline.
// GIF_DITHER, GIF_TOLERANCE, GIF_COLOURS and GIF_LOSSY set the encoder's knobs of those names.
// GIF_PLAIN=1 leaves the caption out of raw frames.
#include "canvas/decode/PictureDecoder.h"
#include "caption/look/CaptionRenderer.h"
#include "export/animation/AnimationExport.h"
#include "export/animation/CaptionOverlay.h"
#include "export/animation/PictureFrameSource.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>

namespace {

using namespace mimora;

// Raw 8-bit RGB frames, one after another, each `delayMs` long.
class RawFrames final : public AnimationSource
{
public:
    RawFrames(QFile &file, QSize size, int delayMs, FrameOverlay overlay)
        : m_file(file), m_size(size), m_delay(delayMs), m_overlay(std::move(overlay))
    {
        m_frames = int(file.size() / (qint64(size.width()) * size.height() * 3));
    }
    QSize size() const override { return m_size; }
    int frameCount() override { return m_frames; }
    int loopCount() override { return -1; }
    bool failed() const override { return false; }
    std::optional<PictureFrame> next() override
    {
        const qint64 bytes = qint64(m_size.width()) * m_size.height() * 3;
        const QByteArray data = m_file.read(bytes);
        if (data.size() != bytes)
            return std::nullopt;
        QImage frame = QImage(reinterpret_cast<const uchar *>(data.constData()), m_size.width(),
                              m_size.height(), m_size.width() * 3, QImage::Format_RGB888)
                           .convertToFormat(QImage::Format_RGB32);
        if (m_overlay)
            m_overlay(frame, m_index++);
        return PictureFrame{std::move(frame), m_delay};
    }

private:
    QFile &m_file;
    QSize m_size;
    int m_delay;
    FrameOverlay m_overlay;
    int m_index = 0;
    int m_frames = 0;
};

CaptionLook MemeLook(int height)
{
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(std::max(12, height / 8));
    font.setWeight(QFont::Bold);
    CaptionEffects effects;
    effects.outline = true;
    effects.outlineColour = 0x000000;
    return {QStringLiteral("当你终于导出了动图"), DescribeFont(font), 0xFFFFFF, effects};
}

FrameOverlay MemeCaption(QSize size)
{
    const int h = size.height() / 4;
    return CaptionOverlay(
        MemeLook(size.height()),
        QRect(size.width() / 20, size.height() - h - size.height() / 20, size.width() * 9 / 10, h));
}

GifQuantiseOptions Options()
{
    GifQuantiseOptions options;
    options.reserved = {qRgb(255, 255, 255), qRgb(0, 0, 0)};
    if (const char *d = std::getenv("GIF_DITHER"))
        options.dither = std::atof(d);
    if (const char *t = std::getenv("GIF_TOLERANCE"))
        options.tolerance = std::atoi(t);
    if (const char *c = std::getenv("GIF_COLOURS"))
        options.colours = std::atoi(c);
    if (const char *l = std::getenv("GIF_LOSSY"))
        options.lossiness = std::atoi(l);
    return options;
}

int Export(AnimationSource &source, const char *path)
{
    QFile out(QString::fromLocal8Bit(path));
    if (!out.open(QIODevice::WriteOnly))
        return 1;
    const ByteSink sink = [&out](const char *data, qsizetype size) {
        return out.write(data, size) == size;
    };
    const AnimationExportResult result = ExportGif(source, sink, Options());
    if (!result.ok) {
        std::fprintf(stderr, "gif_encode: %s\n", qPrintable(result.error));
        return 1;
    }
    return 0;
}

QSize ParseSize(const char *text)
{
    int w = 0, h = 0;
    return std::sscanf(text, "%dx%d", &w, &h) == 2 ? QSize(w, h) : QSize();
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QByteArray mode = argc > 1 ? argv[1] : "";
    if (mode == "load" && argc == 3) {
        // What showing the picture holds: its bytes and the first frame, decoded.
        QFile in(QString::fromLocal8Bit(argv[2]));
        if (!in.open(QIODevice::ReadOnly))
            return 2;
        const std::optional<DecodedPicture> picture = DecodePicture(in.readAll());
        return picture ? 0 : 2;
    }
    if ((mode == "raw" || mode == "reference") && argc == 6) {
        const QSize size = ParseSize(argv[2]);
        QFile in(QString::fromLocal8Bit(argv[4]));
        if (size.isEmpty() || !in.open(QIODevice::ReadOnly))
            return 2;
        RawFrames frames(in, size, std::atoi(argv[3]),
                         std::getenv("GIF_PLAIN") ? FrameOverlay{} : MemeCaption(size));
        if (mode == "raw")
            return Export(frames, argv[5]);
        QFile out(QString::fromLocal8Bit(argv[5]));
        if (!out.open(QIODevice::WriteOnly))
            return 1;
        while (std::optional<PictureFrame> f = frames.next()) {
            const QImage rgb = f->image.convertToFormat(QImage::Format_RGB888);
            for (int y = 0; y < rgb.height(); ++y)
                out.write(reinterpret_cast<const char *>(rgb.constScanLine(y)), rgb.width() * 3);
        }
        return 0;
    }
    if (mode == "picture" && argc == 4) {
        QFile in(QString::fromLocal8Bit(argv[2]));
        if (!in.open(QIODevice::ReadOnly))
            return 2;
        const QByteArray bytes = in.readAll();
        in.close();
        // The picture at its own size, as a canvas that has not been zoomed shows it.
        QSize size;
        if (const std::optional<DecodedPicture> probe = DecodePicture(bytes))
            size = probe->size;
        if (size.isEmpty())
            return 2;
        PictureFrameSource frames(bytes, {size, true, Qt::black}, MemeCaption(size));
        return Export(frames, argv[3]);
    }
    std::fprintf(stderr, "usage: gif_encode raw|reference WxH DELAY_MS IN.rgb OUT\n"
                         "       gif_encode picture IN OUT.gif\n       gif_encode load IN\n");
    return 2;
}
