#pragma once

#include <QFont>
#include <QSize>

class QPaintDevice;

namespace mimora {

/**
 * The largest pixel size, at most chosenPixels and at least 1, at which text set in font
 * and laid out as the caption lays it out fits box whole: no line wider than the box, the
 * last line's bottom inside it. Empty text keeps chosenPixels. device gives the font its
 * resolution (null: the screen's).
 */
int FittedPixelSize(const QString &text, const QFont &font, int chosenPixels, QSize box,
                    QPaintDevice *device = nullptr);

} // namespace mimora
