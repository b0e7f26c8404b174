#pragma once

#include <cmath>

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

/** The PSNR of b against a over R, G and B, in dB; 99 when they are equal. */
inline double Psnr(const QImage &a, const QImage &b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int dr = qRed(p) - qRed(q), dg = qGreen(p) - qGreen(q), db = qBlue(p) - qBlue(q);
            sum += dr * dr + dg * dg + db * db;
        }
    const double mse = sum / (3.0 * a.width() * a.height());
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}
