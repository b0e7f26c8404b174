#pragma once

#include <QStringList>

namespace mimora {

struct Controls;

/** Rewrites the size readout from the canvas's current width and height. */
void RefreshDimensionReadout(const Controls &c);

/** Shows the selected template at its display size and resets the export buttons' texts. */
void ApplyTemplate(const Controls &c);

/** Puts the canvas back home and scales its height, then its width, by factor. */
void ZoomCanvas(const Controls &c, double factor);

/**
 * Puts the canvas back home at the largest size that fits the picture field with the
 * picture's aspect ratio; nothing happens without a decoded picture.
 */
void FitCanvas(const Controls &c);

/**
 * Shows the first of paths that holds a readable picture, at the picture's own size.
 * False, with nothing changed, when none does.
 */
bool LoadDroppedPhoto(const Controls &c, const QStringList &paths);

/** Shows data, a whole picture file's bytes, like a dropped file; false when unreadable. */
bool LoadPhotoData(const Controls &c, const QByteArray &data);

} // namespace mimora
