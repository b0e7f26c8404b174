#pragma once

#include "canvas/band/PictureBand.h"

#include <QSize>

class QMenu;

namespace mimora {

struct Controls;

/**
 * "上方白边文字" and "下方白边文字": the canvas grows by a white band above or below the
 * picture, and the selected caption (or the band's caption, once there is one) goes into it:
 * black, bold, centred, wrapped at the band's width. One step to undo.
 */
void ApplyBandCaption(const Controls &c, BandEdge edge);

/**
 * Lays the band out again for a picture of pictureSize, the canvas's width already set: the
 * band's height from its caption's text, the canvas's height the picture's and the band's, the
 * caption in the band, and the captions over the picture moved with it when a top band's height
 * changed. Without a band caption, no band: the canvas is the picture.
 */
void FitBandToPicture(const Controls &c, QSize pictureSize);

/** The band follows its caption: typed, given another font or size, or deleted. */
void WireBandCaption(const Controls &c);

/** The two entries of the canvas menu, in their order. */
void AddBandCaptionEntries(QMenu *menu, const Controls &c);

} // namespace mimora
