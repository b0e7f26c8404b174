/*
 * Renders a caption into a transparent image the size of box times scale, drawing in box
 * coordinates. The text is laid out to the box width, then painted in three layers, each over the
 * last: an optional blurred drop shadow, an optional outline stroke, and the text itself. The
 * shadow uses the same glyph paths, drawn into a separate alpha mask that is blurred and then
 * composited at a fixed opacity. An empty text gives the blank transparent image.
 */
#include "caption/CaptionRenderer.h"

#include "caption/AlphaBlur.h"
#include "caption/CaptionLayout.h"
#include "caption/Colorref.h"

#include <QFontInfo>
#include <QPainter>

#include <cmath>

namespace mimora {

namespace {

QImage Transparent(QSize pixels, QImage::Format format, qreal scale)
{
    QImage image(pixels, format);
    // A zero-area or unallocatable size gives a null image, which is returned as it is so the
    // callers' isNull checks catch it.
    if (image.isNull())
        return image;
    // A new QImage's pixels are uninitialised; zero is fully transparent in both the premultiplied
    // ARGB and the Alpha8 formats used here.
    image.fill(0);
    // With the ratio set, painters on this image work in logical box units while the pixels stay
    // at device resolution.
    image.setDevicePixelRatio(scale);
    return image;
}

QPen OutlinePen(const QColor &colour, int width)
{
    // Twice the reach: the inner half lies under the fill.
    return QPen(colour, 2.0 * width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The text's silhouette (outline included when on), blurred, drawn half-transparent black
// down and to the right. The mask reaches past the box so that glyphs cut at the box's
// left and top still cast their shadow into it.
void PaintShadow(QPainter &painter, const QPainterPath &glyphs, const QPen *outline, QSize box,
                 qreal scale, int pixelSize)
{
    const int offset = ShadowOffset(pixelSize);
    const int blur = ShadowBlurRadius(pixelSize);
    // Room for the blur to spread on every side, e.g. offset 2 and blur 3 give a margin of 11, so
    // the mask is 22 logical pixels wider and taller than the box.
    const int margin = offset + 3 * blur;
    const QSize pixels((QSizeF(box + QSize(2 * margin, 2 * margin)) * scale).toSize());
    QImage mask = Transparent(pixels, QImage::Format_Alpha8, scale);
    if (mask.isNull())
        return;
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(margin, margin);
        p.fillPath(glyphs, Qt::black);
        if (outline) {
            QPen pen = *outline;
            pen.setColor(Qt::black);
            p.strokePath(glyphs, pen);
        }
    }
    // The mask holds device pixels, so the blur radius is scaled to match.
    BlurAlpha(mask, qRound(blur * scale));
    painter.save();
    painter.setOpacity(kShadowAlpha / 255.0);
    // The glyphs sit margin in from the mask's corner, so drawing the mask at offset minus margin
    // puts them exactly offset down and right of the text.
    painter.drawImage(QPointF(offset - margin, offset - margin), mask);
    painter.restore();
}

} // namespace

QImage RenderCaption(const CaptionLook &look, QSize box, qreal scale, QPaintDevice *device)
{
    // Rounding up keeps a partial last pixel, e.g. a width of 101 at scale 1.5 gives 152 pixels,
    // not 151.
    const QSize pixels(qCeil(box.width() * scale), qCeil(box.height() * scale));
    QImage image = Transparent(pixels, QImage::Format_ARGB32_Premultiplied, scale);
    if (image.isNull() || look.text.isEmpty())
        return image;

    const CaptionLayout layout(look.text, look.font, box.width(), device);
    const QPainterPath glyphs = layout.outlines();
    // The font's size on this device scales the shadow and the outline with the text.
    const int pixelSize = QFontInfo(QFont(look.font, device)).pixelSize();
    const QPen outline = OutlinePen(ColorrefToQColor(OutlineColour(look.effects, look.colour)),
                                    OutlineWidth(pixelSize));

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (look.effects.shadow)
        PaintShadow(painter, glyphs, look.effects.outline ? &outline : nullptr, box, scale,
                    pixelSize);
    if (look.effects.outline)
        painter.strokePath(glyphs, outline);
    painter.setPen(ColorrefToQColor(look.colour));
    layout.draw(painter);
    return image;
}

} // namespace mimora
