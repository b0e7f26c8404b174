/*
 * Converts between a QFont and its plain FontDescription, so a thread can rebuild a QFont of its
 * own from values taken from another thread's font.
 */
#include "caption/font/FontDescription.h"

namespace mimora {

FontDescription DescribeFont(const QFont &font)
{
    return {font.families(), font.pixelSize(), font.pointSizeF(), font.weight(),
            font.italic(),   font.underline(), font.strikeOut(),  font.stretch()};
}

QFont MakeFont(const FontDescription &description)
{
    // Starts as a copy of the application font's, and leaves it at the first change.
    QFont font;
    font.setFamilies(description.families);
    // Pixel size wins when both sizes are set; when neither is positive, the application font's
    // size stays.
    if (description.pixelSize > 0)
        font.setPixelSize(description.pixelSize);
    else if (description.pointSize > 0)
        font.setPointSizeF(description.pointSize);
    font.setWeight(static_cast<QFont::Weight>(description.weight));
    font.setItalic(description.italic);
    font.setUnderline(description.underline);
    font.setStrikeOut(description.strikeOut);
    if (description.stretch != QFont::AnyStretch)
        font.setStretch(description.stretch);
    return font;
}

} // namespace mimora
