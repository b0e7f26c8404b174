// Saving, as a ratio against the bare library encoding the same pixels into a file in the
// same folder, and, with --huge FOLDER, one save of a 32627 × 32627 canvas as the program runs
// it, off the GUI thread: its time, the longest the GUI thread's event loop waited meanwhile,
// and the process's peak memory.
#include "BareJpeg.h"
#include "RatioTimer.h"

#include "canvas/Geometry.h"
#include "canvas/templates/TemplateCatalogue.h"
#include "canvas/view/CanvasView.h"
#include "caption/CaptionLabel.h"
#include "export/ExportQueue.h"
#include "export/files/SaveToFolder.h"
#include "export/still/PictureSnapshot.h"
#include "export/still/SnapshotStripSource.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace {

// The canvas and caption as the window has them, in a parent of their own.
struct Scene
{
    explicit Scene(int side)
    {
        canvas = new mimora::CanvasView(&parent);
        caption = new mimora::CaptionLabel(&parent);
        canvas->setStretched(true);
        canvas->setPicture(mimora::TemplatePicture(11));
        canvas->setGeometry(5, 16, side == 0 ? 379 : side, side == 0 ? 384 : side);
        caption->setGeometry(40, 100, 168, 24);
        caption->setText(QStringLiteral("这里显示文字,可拖动"));
    }
    QWidget parent;
    mimora::CanvasView *canvas;
    mimora::CaptionLabel *caption;
};

void SaveRatio(benchmark::State &state, const QString &folder)
{
    Scene scene(0);
    QDir().mkpath(folder);
    // In the window the canvas has been painted before any click: its frame scaled to its size
    // is kept, and every snapshot shares it.
    QImage corner(1, 1, QImage::Format_RGB32);
    scene.canvas->render(&corner, QPoint(), QRegion(0, 0, 1, 1));
    mimora::SnapshotStripSource pixels(mimora::TakeSnapshot(*scene.canvas, scene.caption));
    const QImage image = pixels.renderStrip(0, 384);
    const QByteArray barePath = QFile::encodeName(folder + QStringLiteral("/bare.jpg"));
    const QDateTime when = QDateTime::currentDateTime();
    RatioTimer timer;
    for (auto _ : state) {
        QString written;
        timer.ours([&] {
            // What a click does: the snapshot, then the save from it.
            mimora::SnapshotStripSource source(mimora::TakeSnapshot(*scene.canvas, scene.caption));
            written = mimora::SaveToFolder(source, folder, when).filePath;
        });
        timer.baseline([&] { BareJpegEncode(image, barePath.constData()); });
        state.PauseTiming();
        QFile::remove(written);
        QFile::remove(QFile::decodeName(barePath));
        state.ResumeTiming();
    }
    timer.report(state, 1.3);
}

void BM_SaveToMemoryFileSystem(benchmark::State &state)
{
    SaveRatio(state, QStringLiteral("/dev/shm/mimora-bench-save"));
}
BENCHMARK(BM_SaveToMemoryFileSystem)->MinTime(2.0);

void BM_SaveToDisk(benchmark::State &state)
{
    SaveRatio(state, QDir::currentPath() + QStringLiteral("/bench-save"));
}
BENCHMARK(BM_SaveToDisk)->MinTime(2.0);

int SaveHuge(const QString &folder)
{
    Scene scene(mimora::kMaxExtent);
    mimora::ExportQueue exports;
    mimora::SaveResult result;
    QEventLoop loop;
    QObject::connect(&exports, &mimora::ExportQueue::saved, [&](const mimora::SaveResult &r) {
        result = r;
        loop.quit();
    });
    // How long input would wait: the longest gap between ticks of a 10 ms timer.
    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 longestWait = 0;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longestWait = std::max(longestWait, clock.elapsed() - lastTick);
        lastTick = clock.elapsed();
    });
    clock.start();
    tick.start();
    exports.save(mimora::TakeSnapshot(*scene.canvas, scene.caption), folder,
                 QDateTime::currentDateTime());
    loop.exec();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("huge save: %s in %.1f s, the event loop waited at most %lld ms (bar 500), "
                "peak memory %ld MiB (bar 512) (%s)\n",
                result.ok ? "saved" : "FAILED", double(clock.elapsed()) / 1000.0,
                static_cast<long long>(longestWait), usage.ru_maxrss / 1024,
                qPrintable(result.ok ? result.filePath : result.error));
    if (result.ok)
        QFile::remove(result.filePath);
    return result.ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--huge") == 0)
        return SaveHuge(QString::fromLocal8Bit(argv[2]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
