// What the undo history costs in memory: the window's resident memory above idle while a
// 12 MP photo is dropped 50 times, a template chosen before each drop, and while 50 different
// 12 MP photos are (the history's picture budget then decides). Prints one line per case for
// tools/bench.sh.
#include "app/MainWindow.h"
#include "app/ProgramGlobals.h"
#include "app/handlers/CanvasHandlers.h"
#include "app/widgets/ListBox.h"
#include "canvas/loading/PictureLoader.h"
#include "history/FieldHistory.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <cstdio>

using namespace mimora;

namespace {

constexpr int kDrops = 50;

qint64 ResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

// A camera-like 4000 × 3000 JPEG: smooth light with fine grain, a few MB at quality 90 (more
// grain, more MB).
QString WritePhoto(const QString &folder, int seed, int grainLevels)
{
    QImage photo(4000, 3000, QImage::Format_RGB32);
    QRandomGenerator grain(seed);
    for (int y = 0; y < photo.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            const int noise = int(grain.bounded(grainLevels));
            row[x] = qRgb((x / 16 + seed * 7 + noise) & 255, (y / 12 + noise) & 255,
                          ((x + y) / 28 + noise) & 255);
        }
    }
    const QString path = QStringLiteral("%1/photo-%2.jpg").arg(folder).arg(seed);
    photo.save(path, "JPEG", 90);
    return path;
}

struct Run
{
    qint64 peakAboveIdleKiB = 0;
    int steps = 0;
    qint64 historyBytes = 0;
};

Run DropAll(const QStringList &paths)
{
    ProgramGlobals globals;
    CreateGlobals(globals);
    MainWindow window(globals);
    window.InitMainWindow();
    window.show();
    QTest::qWait(200);
    const Controls &c = window.controls();
    const qint64 idle = ResidentKiB();
    Run run;
    int drop = 0;
    for (const QString &path : paths) {
        // A template between drops, so that each drop is a step even when the photo is the same.
        window.rules().writeSelection(c.templateList, drop++ % 38);
        ApplyTemplate(c);
        QCoreApplication::processEvents();
        LoadDroppedPhoto(c, QStringList{path});
        if (!QTest::qWaitFor([&c] { return !c.pictureLoader->isBusy(); }, 60'000))
            std::fprintf(stderr, "%s: not shown within a minute\n", qPrintable(path));
        QCoreApplication::processEvents();
        run.peakAboveIdleKiB = std::max(run.peakAboveIdleKiB, ResidentKiB() - idle);
    }
    run.steps = c.history->count();
    run.historyBytes = c.history->pictureBytes();
    return run;
}

void Print(const char *what, const Run &run)
{
    std::printf("%s: %lld MiB above idle at most, %d steps holding %lld MiB of pictures\n", what,
                run.peakAboveIdleKiB / 1024, run.steps, run.historyBytes >> 20);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // --grain N: the grain's strength, 12 by default (2.3 MB photos); 40 makes 5 MB ones.
    const QStringList args = QCoreApplication::arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--grain"));
    const int grain = at >= 0 && at + 1 < args.size() ? std::max(1, args.at(at + 1).toInt()) : 12;
    QTemporaryDir folder;
    const QString one = WritePhoto(folder.path(), 0, grain);
    std::printf("photo: 4000 x 3000, %lld KiB\n", QFileInfo(one).size() / 1024);
    Print("same photo dropped 50 times", DropAll(QStringList(kDrops, one)));
    QStringList different;
    for (int i = 1; i <= kDrops; ++i)
        different.append(WritePhoto(folder.path(), i, grain));
    Print("50 different photos", DropAll(different));
    return 0;
}
