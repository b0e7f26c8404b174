/*
 * Each setter clamps one value, writes it alongside the current other three, then calls
 * geometryWritten so subclasses learn of it.
 */
#include "canvas/view/ClampedWidget.h"

#include "canvas/Geometry.h"

namespace mimora {

void ClampedWidget::setLeft(long long left)
{
    move(ClampPlace(left), y());
    // Called directly rather than from a move event, so the call happens whether or not Qt
    // delivers one.
    geometryWritten();
}

void ClampedWidget::setTop(long long top)
{
    move(x(), ClampPlace(top));
    geometryWritten();
}

void ClampedWidget::setWidth(long long width)
{
    resize(ClampExtent(width), height());
    geometryWritten();
}

void ClampedWidget::setHeight(long long height)
{
    resize(width(), ClampExtent(height));
    geometryWritten();
}

} // namespace mimora
