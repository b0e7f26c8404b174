#include "caption/look/CaptionRenderer.h"

#include "caption/colour/Colorref.h"
#include "caption/layout/CaptionLayout.h"
#include "caption/look/AlphaBlur.h"

#include <QFontInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace mimora {

namespace {

// Qt paints text and paths onto an image whose pixel ratio is below 1 at the wrong size, or not
// at all, so a picture for a view that shows the caption smaller keeps ratio 1 while it is
// painted and its painters scale instead; Ready() gives it its ratio for drawing.
qreal PaintRatio(qreal scale)
{
    return std::max<qreal>(scale, 1);
}

void ScaleForRatio(QPainter &p, qreal scale)
{
    const qreal rest = scale / PaintRatio(scale);
    if (rest != 1)
        p.scale(rest, rest);
}

QImage &Ready(QImage &image, qreal scale)
{
    image.setDevicePixelRatio(scale);
    return image;
}

QImage Transparent(QSize pixels, QImage::Format format, qreal scale)
{
    QImage image(pixels, format);
    if (image.isNull())
        return image;
    image.fill(0);
    image.setDevicePixelRatio(PaintRatio(scale));
    return image;
}

QPen OutlinePen(int width)
{
    // Twice the reach: the inner half lies under the fill.
    return QPen(Qt::black, 2.0 * width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// What paint covers, as an alpha mask of the box grown by margin on every side.
template <typename Paint> QImage Coverage(QSize box, int margin, qreal scale, Paint paint)
{
    const QSize grown = box + QSize(2 * margin, 2 * margin);
    QImage mask = Transparent(QSize(qCeil(grown.width() * scale), qCeil(grown.height() * scale)),
                              QImage::Format_Alpha8, scale);
    if (mask.isNull())
        return mask;
    QPainter p(&mask);
    p.setRenderHint(QPainter::Antialiasing);
    ScaleForRatio(p, scale);
    p.translate(margin, margin);
    paint(p);
    return mask;
}

// Adds path to a mask made by Coverage at scale.
void FillInto(QImage &mask, const QPainterPath &path, int margin, qreal scale)
{
    QPainter p(&mask);
    p.setRenderHint(QPainter::Antialiasing);
    ScaleForRatio(p, scale);
    p.translate(margin, margin);
    p.fillPath(path, Qt::black);
}

// Adds the colour glyphs' coverage to a mask made by Coverage at scale: their pictures' alpha.
void ColourGlyphsInto(QImage &mask, const CaptionLayout &layout, int margin, qreal scale)
{
    QImage pictures = Transparent(mask.size(), QImage::Format_ARGB32_Premultiplied, scale);
    if (pictures.isNull())
        return;
    QPainter p(&pictures);
    ScaleForRatio(p, scale);
    p.translate(margin, margin);
    layout.drawColourGlyphs(p);
    p.end();
    QPainter(&mask).drawImage(QPointF(0, 0), pictures); // pixel for pixel: the same ratio
}

// The mask in one colour.
QImage Tinted(const QImage &mask, const QColor &colour)
{
    QImage layer = mask.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&layer);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(QRectF(QPointF(), layer.deviceIndependentSize()), colour);
    return layer;
}

} // namespace

QImage RenderCaption(const CaptionLook &look, QSize box, qreal scale, QPaintDevice *device)
{
    const QSize pixels(qCeil(box.width() * scale), qCeil(box.height() * scale));
    QImage image = Transparent(pixels, QImage::Format_ARGB32_Premultiplied, scale);
    if (image.isNull() || look.text.isEmpty())
        return image;

    const QFont font = MakeFont(look.font);
    const CaptionLayout layout(look.text, font, box.width(), device);
    const QPainterPath glyphs = layout.outlines();
    const int pixelSize = QFontInfo(QFont(font, device)).pixelSize();
    const bool outline = look.effects.outline;
    const bool shadow = look.effects.shadow;
    const int offset = ShadowOffset(pixelSize);
    const int blur = ShadowBlurRadius(pixelSize);
    // The shadow's mask reaches past the box, so that glyphs cut at the box's left and top
    // still cast their shadow into it.
    const int margin = shadow ? offset + 3 * blur : 0;

    // The stroke is the costly part: rasterised once, for the outline and the shadow both.
    QImage stroke;
    if (outline)
        stroke = Coverage(box, margin, scale, [&](QPainter &p) {
            p.strokePath(glyphs, OutlinePen(OutlineWidth(pixelSize)));
        });

    QPainter painter(&image);
    ScaleForRatio(painter, scale);
    if (shadow) {
        // The silhouette: the glyphs, with the outline around them when it is on, and the
        // emoji pictures as they cover.
        QImage silhouette = outline ? stroke : Coverage(box, margin, scale, [](QPainter &) {});
        FillInto(silhouette, glyphs, margin, scale);
        if (layout.hasColourGlyphs())
            ColourGlyphsInto(silhouette, layout, margin, scale);
        BlurAlpha(silhouette, qRound(blur * scale));
        painter.setOpacity(kShadowAlpha / 255.0);
        painter.drawImage(QPointF(offset - margin, offset - margin), Ready(silhouette, scale));
        painter.setOpacity(1);
    }
    if (outline) {
        QImage tinted = Tinted(stroke, ColorrefToQColor(OutlineColour(look.effects, look.colour)));
        painter.drawImage(QPointF(-margin, -margin), Ready(tinted, scale));
    }
    // With effects the fill comes from the same outlines as the outline and the shadow: a path
    // paints the same pixels on every thread, whatever glyphs a thread's font cache holds. The
    // plain look keeps the glyphs as drawText draws them, so its dimmed part matches the rest.
    // Emoji pictures keep their own colours and get no outline: only shapes are stroked.
    if (look.effects.any()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(glyphs, ColorrefToQColor(look.colour));
        if (layout.hasColourGlyphs())
            layout.drawColourGlyphs(painter);
    } else {
        painter.setPen(ColorrefToQColor(look.colour));
        layout.draw(painter);
    }
    painter.end();
    return Ready(image, scale);
}

} // namespace mimora
