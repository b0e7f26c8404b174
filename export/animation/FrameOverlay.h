#pragma once

#include <QImage>

#include <functional>

namespace mimora {

/**
 * Paints what lies over the picture (the caption) onto one finished frame, in the canvas's
 * pixels. Called from a worker thread, once per frame, so it must not touch widgets.
 */
using FrameOverlay = std::function<void(QImage &frame)>;

} // namespace mimora
