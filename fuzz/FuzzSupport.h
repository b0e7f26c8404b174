#pragma once

#include "canvas/decode/DecodeLimits.h"
#include "canvas/decode/DecodedPicture.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

namespace mimora {

/**
 * The limits a fuzz target decodes under: smaller than the program's, so that a legal but large
 * picture (a 2^28-pixel frame is 1 GiB) stays within the fuzzer's 512 MiB budget, while every
 * header check still runs at its boundary.
 */
inline DecodeLimits FuzzLimits()
{
    DecodeLimits limits;
    limits.maxPixels = qint64(1) << 22;
    limits.maxFrames = 512;
    return limits;
}

/**
 * Plays an animation's frames once, as the canvas would, until they have composed about 2^23
 * pixels: enough for every frame of a small screen, while a large screen's frames stay within
 * the fuzzer's time limit per input.
 */
inline void PlayOnce(std::optional<DecodedPicture> &picture)
{
    if (!picture || !picture->animation)
        return;
    const qint64 screen = qint64(picture->size.width()) * picture->size.height();
    qint64 composed = screen;
    for (int i = 1; i < picture->frameCount() && composed < (qint64(1) << 23); ++i) {
        if (!picture->animation->next())
            return;
        composed += screen;
    }
}

/** The fuzz input as a byte array that does not copy it; Qt's warnings are silenced once. */
inline QByteArray FuzzInput(const uint8_t *data, size_t size)
{
    static const bool quiet = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        return true;
    }();
    Q_UNUSED(quiet);
    return QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
}

} // namespace mimora
