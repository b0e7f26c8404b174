#pragma once

#include <QPainterPath>
#include <QTextLayout>

#include <memory>
#include <vector>

class QPaintDevice;

namespace mimora {

/**
 * The caption's text laid out line by line exactly as QPainter::drawText lays it out for
 * the plain caption (word wrap at the box width, line breaks start new lines, each line
 * centred, the first at the top), so that its glyph outlines fit the drawn glyphs. Emoji
 * take the colour emoji face whatever the font (see ColourEmojiFormats).
 */
class CaptionLayout
{
public:
    /** device gives the font its resolution, as the painter's device does for drawText. */
    CaptionLayout(const QString &text, const QFont &font, int boxWidth, QPaintDevice *device);

    /** Draws the glyphs with the painter's pen, as drawText would; colour glyphs as they are. */
    void draw(QPainter &painter) const;

    /** Draws only the glyphs of colour faces (emoji pictures), as they are. */
    void drawColourGlyphs(QPainter &painter) const;
    bool hasColourGlyphs() const;

    /**
     * Every glyph's outline, underline and strike-out included, in box coordinates; glyphs of
     * colour faces have none: they are pictures, not shapes to stroke or fill.
     */
    QPainterPath outlines() const;

    /** The widest line's natural width and the bottom of the last line. */
    QSizeF extent() const;

private:
    QPointF lineOrigin(int line) const;

    std::unique_ptr<QTextLayout> m_layout;
    std::vector<qreal> m_offsets; // each line's horizontal offset that centres it
};

} // namespace mimora
