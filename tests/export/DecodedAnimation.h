#pragma once

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QList>

/** An animation file's frames as a viewer shows them, with their delays and the loop count. */
struct Decoded
{
    QList<QImage> frames;
    QList<int> delays;
    int loopCount = 0;
};

/** The format found from the bytes unless given. */
inline Decoded DecodeAnimation(const QByteArray &bytes, const char *format = nullptr)
{
    Decoded out;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    out.loopCount = reader.loopCount();
    QImage frame;
    while (reader.read(&frame)) {
        out.frames.append(frame.convertToFormat(QImage::Format_RGB32));
        out.delays.append(reader.nextImageDelay());
    }
    return out;
}
