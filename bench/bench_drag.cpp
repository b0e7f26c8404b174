// Dragging a 6000 × 6000 picture out: the PNG encoding the drag's data waits for, as a ratio
// against zlib's fastest level compressing the same pixels' bytes bare; and, as figures of
// their own, what the UI thread spends when the drag starts (a new picture, and the same
// picture again) and the PNG encoding copy used before (Qt's writer at its default level).
#include "RatioTimer.h"

#include "canvas/templates/TemplateCatalogue.h"
#include "export/CaptureFormat.h"
#include "export/DragOutPicture.h"
#include "export/EncodePng.h"
#include "export/ImageStripSource.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>

#include <zlib.h>

namespace {

constexpr int kSide = 6000;

QImage LargePicture()
{
    return QImage::fromData(mimora::TemplatePicture(11))
        .scaled(kSide, kSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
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
    const QImage picture = LargePicture();
    const QImage rgb888 = picture.convertToFormat(QImage::Format_RGB888);
    RatioTimer timer;
    qsizetype ours = 0;
    qsizetype bare = 0;
    for (auto _ : state) {
        timer.ours([&] { ours = mimora::EncodePngQuickly(picture).size(); });
        timer.baseline([&] { bare = BareDeflate(rgb888).size(); });
    }
    timer.report(state, 1.5);
    state.counters["png_MiB"] = double(ours) / (1 << 20);
    state.counters["deflate_MiB"] = double(bare) / (1 << 20);
}

void BM_DragStart(benchmark::State &state)
{
    const QImage picture = LargePicture();
    mimora::ImageStripSource source(picture);
    const QByteArray capture = mimora::EncodeCapture(source);
    QTemporaryDir home;
    double fresh = 0;
    double again = 0;
    double old = 0;
    for (auto _ : state) {
        mimora::DragOutPicture out(home.filePath(QStringLiteral("drag")));
        QElapsedTimer clock;
        clock.start();
        out.prepare(capture, QDateTime::currentDateTime());
        fresh += double(clock.nsecsElapsed()) / 1e6;
        out.png(); // the encoding done, as at the drop
        const QByteArray same(capture.constData(), capture.size()); // captured anew
        clock.restart();
        out.prepare(same, QDateTime::currentDateTime());
        again += double(clock.nsecsElapsed()) / 1e6;
        clock.restart();
        benchmark::DoNotOptimize(mimora::EncodePng(picture).size());
        old += double(clock.nsecsElapsed()) / 1e6;
    }
    const double n = double(state.iterations());
    state.counters["start_new_ms"] = fresh / n;
    state.counters["start_same_ms"] = again / n;
    state.counters["old_encode_ms"] = old / n;
}

} // namespace

BENCHMARK(BM_DragEncode)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_DragStart)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
