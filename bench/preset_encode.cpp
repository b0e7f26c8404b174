// Makes a clip's file for a preset as 导出为 does, for bench/presets_vs_ffmpeg.sh:
//   preset_encode PRESET WxH DELAY_MS IN.rgb OUT
// PRESET is the preset's tag (see ExportPreset.cpp); IN holds raw 8-bit RGB frames, each
// DELAY_MS long. Prints the file's bytes, its size, the picture's size in it, frames, encodes
// tried and seconds.
#include "export/presets/PresetExport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

namespace {

using namespace mimora;

// The clip's frames from bytes held once, shared by every encode the search tries.
class ClipFrames final : public AnimationSource
{
public:
    ClipFrames(QByteArray clip, QSize size, int delayMs)
        : m_clip(std::move(clip)), m_size(size), m_delay(delayMs),
          m_frameBytes(qsizetype(size.width()) * size.height() * 3)
    {}
    QSize size() const override { return m_size; }
    int frameCount() override { return int(m_clip.size() / m_frameBytes); }
    int loopCount() override { return -1; }
    bool failed() const override { return false; }
    std::optional<PictureFrame> next() override
    {
        if ((m_next + 1) * m_frameBytes > m_clip.size())
            return std::nullopt;
        const auto *data =
            reinterpret_cast<const uchar *>(m_clip.constData()) + m_next * m_frameBytes;
        ++m_next;
        return PictureFrame{
            QImage(data, m_size.width(), m_size.height(), m_size.width() * 3, QImage::Format_RGB888)
                .convertToFormat(QImage::Format_RGB32),
            m_delay};
    }

private:
    QByteArray m_clip;
    QSize m_size;
    int m_delay;
    qsizetype m_frameBytes;
    qsizetype m_next = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    int w = 0, h = 0;
    if (argc != 6 || std::sscanf(argv[2], "%dx%d", &w, &h) != 2) {
        std::fprintf(stderr, "usage: preset_encode PRESET WxH DELAY_MS IN.rgb OUT\n");
        return 2;
    }
    const ExportPreset *preset = nullptr;
    for (const ExportPreset &p : ExportPresets())
        if (p.tag == QString::fromUtf8(argv[1]))
            preset = &p;
    QFile in(QString::fromLocal8Bit(argv[4]));
    if (!preset || !in.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray clip = in.readAll();
    const QSize size(w, h);
    const int delay = std::atoi(argv[3]);
    PresetFrames frames{[&] { return std::make_unique<ClipFrames>(clip, size, delay); }, true, {}};
    AnimationExportControl control;
    QElapsedTimer timer;
    timer.start();
    const PresetExportResult result = EncodeForPreset(frames, *preset, control);
    const double seconds = timer.elapsed() / 1000.0;
    if (!result.saved.ok) {
        std::printf("nothing %d %.2f\n", result.attempts, seconds);
        return 1;
    }
    QFile out(QString::fromLocal8Bit(argv[5]));
    if (!out.open(QIODevice::WriteOnly) || out.write(result.bytes) != result.bytes.size())
        return 1;
    std::printf("%lld %dx%d %dx%d %d %d %.2f\n", qlonglong(result.bytes.size()),
                result.size.width(), result.size.height(), result.pictureSize.width(),
                result.pictureSize.height(), result.frames, result.attempts, seconds);
    return 0;
}
