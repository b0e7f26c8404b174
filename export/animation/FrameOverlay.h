#pragma once

#include <QImage>

#include <functional>

namespace mimora {

/**
 * Paints what lies over the picture (the captions) onto one finished frame, the one at index
 * in the order the animation plays, in the canvas's pixels. Called from a worker thread, once
 * per frame, so it must not touch widgets.
 */
using FrameOverlay = std::function<void(QImage &frame, int index)>;

} // namespace mimora
