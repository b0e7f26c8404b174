/*
 * Lays the caption text out once in a QTextLayout, wrapping at the box width and centring each
 * line. That one layout then serves plain drawing, colour-emoji drawing, size measurement and
 * outline extraction. The constructor records each line's centring offset in m_offsets, and each
 * later method places line i through lineOrigin, so painted glyphs and outlines share the same
 * positions. Glyph runs from colour faces are drawn as pictures and left out of the outline path.
 */
#include "caption/layout/CaptionLayout.h"

#include "caption/look/ColourEmoji.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>

#include <cmath>

namespace mimora {

namespace {

// drawText's own reading of the text: line breaks start lines, tabs and returns are spaces.
QString LayoutText(QString text)
{
    // Example: "a\r\nb" becomes 'a', a space, a line separator and 'b', so the return adds a space
    // before the break.
    for (QChar &c : text) {
        if (c == u'\n')
            c = QChar::LineSeparator;
        else if (c == u'\r' || c == u'\t')
            c = u' ';
    }
    return text;
}

} // namespace

CaptionLayout::CaptionLayout(const QString &text, const QFont &font, int boxWidth,
                             QPaintDevice *device)
    : m_layout(std::make_unique<QTextLayout>(LayoutText(text), font, device))
{
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WordWrap);
    m_layout->setTextOption(option);
    // The formats are built from the converted text, so their positions match the text the layout
    // holds.
    m_layout->setFormats(ColourEmojiFormats(m_layout->text()));
    m_layout->setCacheEnabled(true);

    const qreal leading = QFontMetricsF(m_layout->font(), device).leading();
    qreal height = 0;
    m_layout->beginLayout();
    for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
        // A negative box width is laid out as width 0.
        line.setLineWidth(std::max(0, boxWidth));
        // Rounding up after adding the leading puts each line's top on a whole pixel; a previous
        // bottom of 14.6 with leading 0 starts the next line at 15.
        height = std::ceil(height + leading); // lines start on whole pixels
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent();
        // A line wider than the box gets a negative offset, so it overhangs both sides equally.
        m_offsets.push_back((boxWidth - line.horizontalAdvance()) / 2);
    }
    m_layout->endLayout();
}

QPointF CaptionLayout::lineOrigin(int line) const
{
    // line must be below the line count; m_offsets holds one entry for each line the constructor
    // made.
    return {m_offsets[static_cast<std::size_t>(line)], 0};
}

void CaptionLayout::draw(QPainter &painter) const
{
    for (int i = 0; i < m_layout->lineCount(); ++i)
        m_layout->lineAt(i).draw(&painter, lineOrigin(i));
}

void CaptionLayout::drawColourGlyphs(QPainter &painter) const
{
    for (int i = 0; i < m_layout->lineCount(); ++i) {
        const QTextLine line = m_layout->lineAt(i);
        for (const QGlyphRun &run : line.glyphRuns())
            if (IsColourFace(run.rawFont()))
                painter.drawGlyphRun(lineOrigin(i), run);
    }
}

bool CaptionLayout::hasColourGlyphs() const
{
    for (int i = 0; i < m_layout->lineCount(); ++i)
        for (const QGlyphRun &run : m_layout->lineAt(i).glyphRuns())
            if (IsColourFace(run.rawFont()))
                return true;
    return false;
}

QSizeF CaptionLayout::extent() const
{
    QSizeF size;
    for (int i = 0; i < m_layout->lineCount(); ++i) {
        const QTextLine line = m_layout->lineAt(i);
        size.setWidth(std::max(size.width(), line.naturalTextWidth()));
        // Lines run top to bottom, so the last line's bottom is the height; with no lines the
        // result stays a default QSizeF.
        size.setHeight(line.y() + line.ascent() + line.descent());
    }
    return size;
}

QPainterPath CaptionLayout::outlines() const
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    const QFont font = m_layout->font();
    for (int i = 0; i < m_layout->lineCount(); ++i) {
        const QTextLine line = m_layout->lineAt(i);
        const QPointF origin = lineOrigin(i);
        for (const QGlyphRun &run : line.glyphRuns()) {
            const QRawFont raw = run.rawFont();
            if (IsColourFace(raw))
                continue;
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype g = 0; g < glyphs.size(); ++g)
                path.addPath(raw.pathForGlyph(glyphs[g]).translated(positions[g] + origin));
        }
        // Lines through the text are part of its shape too.
        if (font.underline() || font.strikeOut()) {
            const QFontMetricsF metrics(font);
            // At least one pixel thick, so a face with thin decoration lines still gives a visible
            // filled rectangle.
            const qreal thickness = std::max<qreal>(1, metrics.lineWidth());
            const qreal baseline = line.y() + line.ascent();
            const QPointF left = origin + QPointF(line.x(), 0);
            const qreal width = line.naturalTextWidth();
            if (font.underline())
                path.addRect(QRectF(left.x(), baseline + metrics.underlinePos(), width, thickness));
            if (font.strikeOut())
                path.addRect(QRectF(left.x(), baseline - metrics.strikeOutPos(), width, thickness));
        }
    }
    return path;
}

} // namespace mimora
