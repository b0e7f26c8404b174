#pragma once

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

// Test videos are made at test time, never kept: each frame shows its own number in binary as
// seven blocks, black for 0 and white for 1, from the left; lossy codecs keep blocks readable.
namespace cliptest {

inline constexpr int kCounterBits = 7;

inline QImage CounterFrame(int number, QSize size)
{
    QImage frame(size, QImage::Format_RGB32);
    frame.fill(QColor(40, 90, 160));
    QPainter painter(&frame);
    const double unit = size.width() / 320.0;
    for (int bit = 0; bit < kCounterBits; ++bit)
        painter.fillRect(
            QRectF((10 + bit * 43) * unit, size.height() * 0.25, 36 * unit, size.height() * 0.5),
            (number >> bit) & 1 ? Qt::white : Qt::black);
    return frame;
}

/** The number a frame shows; -1 when a block is neither black nor white. */
inline int ReadCounter(const QImage &frame)
{
    int number = 0;
    for (int bit = 0; bit < kCounterBits; ++bit) {
        const QPoint centre(int((28 + bit * 43) / 320.0 * frame.width()), frame.height() / 2);
        const int grey = qGray(frame.pixel(centre));
        if (grey > 200)
            number |= 1 << bit;
        else if (grey > 60)
            return -1;
    }
    return number;
}

/** Whether gst-launch-1.0 and every element named in `elements` are there. */
inline bool HaveElements(const QStringList &elements)
{
    if (QStandardPaths::findExecutable(QStringLiteral("gst-inspect-1.0")).isEmpty())
        return false;
    for (const QString &element : elements)
        if (QProcess::execute(QStringLiteral("gst-inspect-1.0"),
                              {QStringLiteral("--exists"), element}) != 0)
            return false;
    return true;
}

/**
 * Encodes `frames` counter frames at `rate` fps through `encoder` (a gst-launch fragment from
 * raw I420 to a muxer) into folder/name; the path, or empty when gst-launch failed.
 */
inline QString MakeCounterVideo(const QString &folder, const QString &name, const QString &encoder,
                                int frames = 100, int rate = 10, QSize size = QSize(320, 240))
{
    const QString pictures = QDir(folder).filePath(name + QStringLiteral("-frames"));
    QDir().mkpath(pictures);
    for (int i = 0; i < frames; ++i)
        CounterFrame(i, size).save(
            QDir(pictures).filePath(QStringLiteral("f%1.png").arg(i, 4, 10, QLatin1Char('0'))));
    const QString out = QDir(folder).filePath(name);
    // The file pattern is printf's, kept apart from QString::arg's markers.
    const QString line = QStringLiteral("multifilesrc location=") + pictures +
                         QStringLiteral("/f%04d.png index=0 ") +
                         QStringLiteral("caps=image/png,framerate=%1/1 ! pngdec ! videoconvert ! "
                                        "video/x-raw,format=I420 ! %2 ! filesink location=%3")
                             .arg(rate)
                             .arg(encoder, out);
    QProcess launch;
    launch.start(QStringLiteral("gst-launch-1.0"),
                 QStringList{QStringLiteral("-q")} + QProcess::splitCommand(line));
    if (!launch.waitForFinished(120'000) || launch.exitCode() != 0)
        return {};
    return out;
}

} // namespace cliptest
