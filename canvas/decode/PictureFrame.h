#pragma once

#include <QImage>

namespace mimora {

/** One frame of a picture, already composed to the picture's full size. */
struct PictureFrame
{
    QImage image;    // Format_ARGB32_Premultiplied, exactly the picture's size
    int delayMs = 0; // how long the frame stays before the next one (animations only)
};

} // namespace mimora
