#pragma once

#include <QProxyStyle>

namespace mimora {

/**
 * The application's style, except that a group box's frame is a plain line: the style's own
 * frame shades the inside, so a box filled with one colour would not show as one colour.
 * The title can be lifted by a few pixels, for a box whose title row something covers.
 */
class PlainGroupBoxStyle : public QProxyStyle
{
public:
    explicit PlainGroupBoxStyle(int titleLift = 0) : m_titleLift(titleLift) {}

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl part,
                         const QWidget *widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;

private:
    int m_titleLift;
};

} // namespace mimora
