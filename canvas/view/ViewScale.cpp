/*
 * Arithmetic for the field's view scale: the canvas is scaled about its own top-left corner, model
 * points map into that layout and back, and the room a canvas gets is the field size less a fixed
 * frame. Fit, opening and zoomed scales all stay within kMinViewScale to kMaxViewScale.
 */
#include "canvas/view/ViewScale.h"

#include "canvas/view/Zoom.h"

#include <algorithm>
#include <cmath>

namespace mimora {

namespace {

// The laid-out field, and the canvas's room inside it.
constexpr int kFieldWidth = 392;
constexpr int kFieldHeight = 400;

int ScaledSide(int side, double scale)
{
    return int(std::lround(side * scale));
}

} // namespace

QRect ScaledCanvas(const QRect &canvas, double scale)
{
    return {canvas.topLeft(),
            QSize(ScaledSide(canvas.width(), scale), ScaledSide(canvas.height(), scale))};
}

QPointF ToScaled(QPointF model, const QRect &canvas, double scale)
{
    const QPointF corner = canvas.topLeft();
    return corner + (model - corner) * scale;
}

QPointF FromScaled(QPointF scaled, const QRect &canvas, double scale)
{
    const QPointF corner = canvas.topLeft();
    return corner + (scaled - corner) / scale;
}

QSize PictureRoom(QSize field)
{
    // The frame is 13 pixels across and 16 down, so an 800 by 600 field leaves 787 by 584. A field
    // smaller than the frame gives 0, which FitScale treats as empty and answers with 1.
    return {std::max(0, field.width() - (kFieldWidth - kCanvasFieldWidth)),
            std::max(0, field.height() - (kFieldHeight - kCanvasFieldHeight))};
}

double FitScale(QSize canvas, QSize room)
{
    if (canvas.isEmpty() || room.isEmpty())
        return 1;
    // The smaller ratio makes both sides fit: a 4000 by 3000 canvas in 787 by 584 gives about
    // 0.197 and 0.195, so 0.195, which ViewScaleText shows as "19%".
    const double scale =
        std::min(double(room.width()) / canvas.width(), double(room.height()) / canvas.height());
    return std::clamp(scale, kMinViewScale, kMaxViewScale);
}

double OpeningScale(QSize canvas, QSize room)
{
    return std::min(1.0, FitScale(canvas, room));
}

double ZoomedViewScale(double scale, double factor)
{
    return std::clamp(scale * factor, kMinViewScale, kMaxViewScale);
}

QString ViewScaleText(double scale)
{
    return QString::number(std::lround(scale * 100)) + QLatin1Char('%');
}

} // namespace mimora
