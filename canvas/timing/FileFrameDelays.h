#pragma once

#include "canvas/ImageData.h"

#include <QList>

namespace mimora {

/**
 * The delays of the first frameCount frames of an animated picture file, in milliseconds, as
 * its player gives them (see FrameDelay), read from the file's structure without decoding a
 * pixel; empty when the file is no animation it can walk.
 */
QList<int> FileFrameDelays(const ImageData &bytes, int frameCount);

} // namespace mimora
