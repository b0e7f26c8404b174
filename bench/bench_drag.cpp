// Dragging a 6000 × 6000 picture out. The PNG encoding of the drag's data, strip by strip, as a
// ratio against zlib's fastest level compressing the same pixels' bytes bare; all the drop may
// wait for (the snapshot painted and encoded, on another thread) as a figure. What the UI thread
// spends when the drag starts (snapshot's key, the task started, the preview painted), as a ratio
// against merely scaling the picture down to the preview with Qt; the same for a second drag of the
// unchanged picture, and the PNG encoding earlier builds did on the UI thread (Qt's writer at its
// default level), as figures.
#include "RatioTimer.h"

#include "canvas/templates/TemplateCatalogue.h"
#include "caption/font/LogFont.h"
#include "caption/look/CaptionRenderer.h"
#include "export/dragout/DragOutPicture.h"
#include "export/dragout/SnapshotPreview.h"
#include "export/still/EncodePng.h"
#include "export/still/ImageStripSource.h"
#include "export/still/SnapshotStripSource.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <zlib.h>

namespace {

constexpr int kSide = 6000;
constexpr int kPreviewSide = 128; // as the drag's

QImage LargePicture()
{
    return QImage::fromData(mimora::TemplatePicture(11))
        .scaled(kSide, kSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied); // as decoded
}

// The picture at its size with a caption over it, as the window's snapshot holds it.
mimora::PictureSnapshot LargeSnapshot()
{
    mimora::PictureSnapshot snapshot;
    snapshot.canvas = {LargePicture(), QSize(kSide, kSide), false, Qt::white, {}};
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(400);
    mimora::CaptionPicture caption{
        {QStringLiteral("配字 Mimora"), mimora::DescribeFont(font), 0x00ffffff, {true, true, {}}},
        QSize(5000, 600)};
    // Made by the caption on the screen already, which the snapshot shares.
    QImage screen(1, 1, QImage::Format_RGB32);
    caption.rendered = mimora::RenderCaption(caption.look, caption.box, 1, &screen);
    snapshot.captions.append({caption, QPoint(500, 4800)});
    return snapshot;
}

QByteArray BareDeflate(const QImage &rgb888)
{
    uLongf size = compressBound(uLong(rgb888.sizeInBytes()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef *>(out.data()), &size, rgb888.constBits(),
              uLong(rgb888.sizeInBytes()), 1);
    out.resize(qsizetype(size));
    return out;
}

void BM_DragEncode(benchmark::State &state)
{
    const mimora::PictureSnapshot snapshot = LargeSnapshot();
    const QImage painted = [&] {
        mimora::SnapshotStripSource source(snapshot);
        return source.renderStrip(0, kSide);
    }();
    const QImage rgb888 = painted.convertToFormat(QImage::Format_RGB888);
    RatioTimer timer;
    qsizetype ours = 0;
    qsizetype bare = 0;
    double whole = 0;
    for (auto _ : state) {
        // The encoding strip by strip, as the drag's task does once the strips are painted.
        timer.ours([&] {
            mimora::ImageStripSource source(painted);
            ours = mimora::EncodePngQuickly(source).size();
        });
        timer.baseline([&] { bare = BareDeflate(rgb888).size(); });
        // All that the drop may wait for: the snapshot painted and encoded.
        QElapsedTimer clock;
        clock.start();
        mimora::SnapshotStripSource source(snapshot);
        benchmark::DoNotOptimize(mimora::EncodePngQuickly(source).size());
        whole += double(clock.nsecsElapsed()) / 1e6;
    }
    timer.report(state, 1.5);
    state.counters["png_MiB"] = double(ours) / (1 << 20);
    state.counters["deflate_MiB"] = double(bare) / (1 << 20);
    state.counters["paint_and_encode_ms"] = whole / double(state.iterations());
}

void BM_DragStart(benchmark::State &state)
{
    const mimora::PictureSnapshot snapshot = LargeSnapshot();
    QTemporaryDir home;
    RatioTimer timer;
    double again = 0;
    double old = 0;
    for (auto _ : state) {
        mimora::DragOutPicture out(home.filePath(QStringLiteral("drag")));
        timer.ours([&] {
            benchmark::DoNotOptimize(mimora::SnapshotPreview(snapshot, kPreviewSide));
            out.prepare(snapshot, QDateTime::currentDateTime());
        });
        timer.baseline([&] {
            benchmark::DoNotOptimize(snapshot.canvas.frame.scaled(
                kPreviewSide, kPreviewSide, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        });
        out.png(); // the encoding done, as at the drop
        QElapsedTimer clock;
        clock.start();
        benchmark::DoNotOptimize(mimora::SnapshotPreview(snapshot, kPreviewSide));
        out.prepare(snapshot, QDateTime::currentDateTime());
        again += double(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        benchmark::DoNotOptimize(mimora::EncodePng(snapshot.canvas.frame).size());
        old += double(clock.nsecsElapsed()) / 1e6;
    }
    timer.report(state, 1.0);
    const double n = double(state.iterations());
    state.counters["start_same_ms"] = again / n;
    state.counters["old_encode_ms"] = old / n;
}

} // namespace

BENCHMARK(BM_DragEncode)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_DragStart)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    mimora::InstallFaceSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
