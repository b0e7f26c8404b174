#pragma once

#include <QProxyStyle>

namespace mimora {

/**
 * The application's style, except that a group box's frame is a plain line: the style's own
 * frame shades the inside, so a box filled with one colour would not show as one colour.
 */
class PlainGroupBoxStyle : public QProxyStyle
{
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
};

} // namespace mimora
