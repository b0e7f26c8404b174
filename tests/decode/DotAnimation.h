#pragma once

#include <QByteArray>

namespace mimora {

/**
 * A GIF whose logical screen is `width` × `height` and whose `frames` frames are each one pixel,
 * white on black, at a different place: a few bytes a frame however large the screen, the shape
 * of an animation that costs little to store and much to keep composed.
 */
inline QByteArray DotAnimation(int width, int height, int frames, int delayCentiseconds)
{
    const auto u16 = [](QByteArray &out, int value) {
        out.append(char(value & 0xFF)).append(char((value >> 8) & 0xFF));
    };
    QByteArray gif("GIF89a");
    u16(gif, width);
    u16(gif, height);
    gif.append("\x80\x00\x00", 3);                                 // two-colour table, background 0
    gif.append("\x00\x00\x00\xff\xff\xff", 6);                     // black, white
    gif.append("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19); // loop for ever
    for (int i = 0; i < frames; ++i) {
        gif.append("\x21\xf9\x04\x04", 4); // graphic control: keep the frame (disposal 1)
        u16(gif, delayCentiseconds);
        gif.append("\x00\x00", 2);
        gif.append(char(0x2C));
        u16(gif, (i * 37) % width);
        u16(gif, (i * 53) % height);
        u16(gif, 1);
        u16(gif, 1);
        gif.append(char(0));
        // LZW, minimum code size 2: clear (4), colour 1, end (5) in 3-bit codes.
        gif.append("\x02\x02\x4c\x01\x00", 5);
    }
    gif.append(char(0x3B));
    return gif;
}

/**
 * A DotAnimation whose frame number `broken` (0 first) holds codes no decoder can resolve: the
 * frames before it decode, it and those after do not.
 */
inline QByteArray BrokenDotAnimation(int width, int height, int frames, int broken)
{
    QByteArray gif = DotAnimation(width, height, frames, 10);
    const QByteArray frame("\x02\x02\x4c\x01\x00", 5);
    qsizetype at = -1;
    for (int i = 0; i <= broken; ++i)
        at = gif.indexOf(frame, at + 1);
    gif.replace(at, frame.size(), QByteArray("\x02\x02\x3c\x00\x00", 5));
    return gif;
}

} // namespace mimora
