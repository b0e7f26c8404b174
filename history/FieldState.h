#pragma once

#include "canvas/ImageData.h"
#include "canvas/band/PictureBand.h"
#include "canvas/timing/FrameTimeline.h"
#include "caption/CaptionValue.h"
#include "caption/layout/CaptionUnits.h"

#include <QList>
#include <QRect>
#include <QSize>

namespace mimora {

/** The canvas as a value: the bytes its picture was decoded from, and its place and size. */
struct CanvasState
{
    ImageData picture;      ///< shared with the canvas and every step that shows it, never copied
    QSize pictureSize;      ///< the decoded picture's own size, known without decoding again
    QRect rect;             ///< in the scene, which is the model's coordinates; the band's included
    PictureBand band;       ///< the white caption band above or below the picture
    QByteArray sourceFile;  ///< the file the picture was read from (native path); empty if none
    FrameTimeline timeline; ///< an animation's order and delays after time edits; empty: its own
};

/**
 * What the controls beside the field show of the selected caption. They mostly mirror it, but
 * not always (the text box starts with other words, a number typed into a size box moves only
 * its slider), so an undo puts them
 * back as they were rather than redrawing them from the caption.
 */
struct CaptionControls
{
    QString text; ///< 编辑框1, which starts with other words than the caption
    QString widthText;
    QString heightText;
    int widthPosition = 0;
    int heightPosition = 0;
    int fontSizePosition = 0;
    bool bold = false;
    std::uint32_t colour = 0;

    bool operator==(const CaptionControls &) const = default;
};

/**
 * Everything the picture field shows, as a value: what an undo step returns to. Views of it
 * (scrolling, the selection frame, dimming) are not part of it.
 */
struct FieldState
{
    CanvasState canvas;
    QList<CaptionValue> captions;
    CaptionUnits captionUnits; ///< what the controls count the captions in, set by the picture
    int selectedCaption = 0;
    int templateSelection = -1; ///< the template list's row, which follows the template shown
    CaptionControls controls;
};

/** The same bytes: one buffer shared, or equal contents. */
inline bool SamePicture(const ImageData &a, const ImageData &b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

/**
 * The picture looks the same: only the selection and the controls, which an undo also
 * restores, may differ.
 */
inline bool SameContent(const FieldState &a, const FieldState &b)
{
    return a.canvas.rect == b.canvas.rect && a.canvas.band == b.canvas.band &&
           a.canvas.pictureSize == b.canvas.pictureSize && a.canvas.timeline == b.canvas.timeline &&
           a.captions == b.captions && SamePicture(a.canvas.picture, b.canvas.picture);
}

} // namespace mimora
