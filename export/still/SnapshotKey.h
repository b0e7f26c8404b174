#pragma once

#include "caption/font/FontDescription.h"
#include "caption/look/CaptionEffects.h"
#include "export/still/PictureSnapshot.h"

#include <QColor>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

#include <cstdint>

namespace mimora {

/**
 * What decides a snapshot's pixels, without the pixels: the canvas picture's identity (its
 * frame's cache key, which no other picture shares and any change of its pixels renews) and the
 * values of everything else. Snapshots with equal keys paint equal pictures. Cheap to take and
 * compare at any size, and keeping one keeps no picture alive.
 */
struct SnapshotKey
{
    struct Caption
    {
        QString text;
        FontDescription font;
        std::uint32_t colour = 0;
        CaptionEffects effects;
        QSize box;
        QPoint at;
        bool operator==(const Caption &) const = default;
    };

    qint64 frame = 0;
    QSize size;
    bool stretched = false;
    QColor background;
    PictureBand band;
    QList<Caption> captions;
    int dpiX = 0;
    int dpiY = 0;

    bool operator==(const SnapshotKey &) const = default;
};

SnapshotKey KeyOf(const PictureSnapshot &snapshot);

} // namespace mimora
