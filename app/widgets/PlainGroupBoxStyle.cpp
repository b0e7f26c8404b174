/*
 * Overrides two style hooks: a group box's title rectangle is shifted up by m_titleLift, and its
 * frame is replaced by a one-pixel outline; every other element is passed to the base style.
 */
#include "app/widgets/PlainGroupBoxStyle.h"

#include <QPainter>
#include <QStyleOption>

namespace mimora {

namespace {

// Where the frame starts below the title, as the application's style places it.
constexpr int kFrameGapBelowTitle = 3;

} // namespace

QRect PlainGroupBoxStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                                         SubControl part, const QWidget *widget) const
{
    const QRect rect = QProxyStyle::subControlRect(control, option, part, widget);
    // Only the label moves; with a lift of 0 the base rectangle is returned unchanged.
    return control == CC_GroupBox && part == SC_GroupBoxLabel ? rect.translated(0, -m_titleLift)
                                                              : rect;
}

void PlainGroupBoxStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                       QPainter *painter, const QWidget *widget) const
{
    if (element != PE_FrameGroupBox) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // The frame's top sits below the title row, the taller of the indicator and a text line: a 17
    // px line puts it 20 px down.
    const int title = qMax(pixelMetric(PM_ExclusiveIndicatorHeight, option, widget),
                           option->fontMetrics.height());
    const QRect frame = option->rect.adjusted(0, title + kFrameGapBelowTitle, -1, -1);
    painter->save();
    // darker(135) gives a line a little darker than the window colour.
    painter->setPen(option->palette.color(QPalette::Window).darker(135));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(frame);
    painter->restore();
}

} // namespace mimora
