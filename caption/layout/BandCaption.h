#pragma once

#include "caption/CaptionValue.h"

#include <QList>

class QPaintDevice;

namespace mimora {

/** The captions after one of them was put in the band on edge, and which one. */
struct BandChoice
{
    QList<CaptionValue> captions;
    int index = -1;
};

/**
 * Puts a caption in the band on edge: the one in a band already (its text kept, moved to edge
 * if it was on the other side), else the selected one, which leaves the classic layout. Only
 * that caption changes; it takes the band's look. An empty list or a selection out of range
 * changes nothing (index -1).
 */
BandChoice WithBandCaption(QList<CaptionValue> captions, int selected, BandEdge edge);

/** The caption in the band, or -1. */
int BandCaptionIndex(const QList<CaptionValue> &captions);

/**
 * A band caption's look: black, bold, plain (no outline, shadow, capitals or shrinking), in
 * its face and size. Its text, box and side stay.
 */
CaptionValue BandLook(CaptionValue caption);

/**
 * How high the caption's text is, in whole pixels, when it wraps at wrapWidth as the caption
 * lays it out (see CaptionLayout); 0 for no text. device gives the font its resolution.
 */
int BandTextHeight(const CaptionValue &caption, int wrapWidth, QPaintDevice *device);

} // namespace mimora
