#pragma once

#include "caption/look/CaptionRenderer.h"
#include "export/animation/FrameOverlay.h"

#include <QRect>

namespace mimora {

/**
 * The caption as an overlay for every frame: `look` in the box `place` (in canvas pixels),
 * drawn as the caption widget draws it (with its effects through RenderCaption, else the plain
 * word-wrapped text), once, then laid over each frame. Empty text gives an overlay that paints
 * nothing.
 */
FrameOverlay CaptionOverlay(const CaptionLook &look, const QRect &place);

} // namespace mimora
