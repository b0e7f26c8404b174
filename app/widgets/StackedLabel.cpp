/*
 * Paints a label's newline-separated lines in rows of equal pitch that together fit the contents
 * height. It shrinks the font until every line's tight glyph height fits one row. linePitch feeds
 * both lineFont and paintEvent.
 */
#include "app/widgets/StackedLabel.h"

#include <QPainter>

#include <algorithm>

namespace mimora {

int StackedLabel::linePitch() const
{
    const int lines = int(text().count(QLatin1Char('\n'))) + 1;
    // Eight lines in a 96 px tall area give a pitch of 12, which is used even when the font's own
    // spacing is 17.
    return qMin(fontMetrics().lineSpacing(), contentsRect().height() / lines);
}

QFont StackedLabel::lineFont() const
{
    const int pitch = linePitch();
    const QStringList lines = text().split(QLatin1Char('\n'));
    QFont font = this->font();
    // Tries sizes downward from the current one. If no size above 6 fits, 7 px is kept, and a font
    // of 6 px or less is left as it is.
    for (int size = QFontInfo(font).pixelSize(); size > 6; --size) {
        font.setPixelSize(size);
        const QFontMetrics metrics(font);
        const bool fits = std::all_of(lines.begin(), lines.end(), [&](const QString &line) {
            return metrics.tightBoundingRect(line).height() <= pitch;
        });
        if (fits)
            break;
    }
    return font;
}

void StackedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(lineFont());
    painter.setPen(palette().color(QPalette::WindowText));
    const QStringList lines = text().split(QLatin1Char('\n'));
    const QRect area = contentsRect();
    const int pitch = linePitch();
    // The block of lines is placed as the label's alignment says; each line centred in its row.
    int top = area.top();
    if (alignment() & Qt::AlignVCenter)
        top += (area.height() - pitch * int(lines.size())) / 2;
    else if (alignment() & Qt::AlignBottom)
        top += area.height() - pitch * int(lines.size());
    const int horizontal = int(alignment() & Qt::AlignHorizontal_Mask);
    for (const QString &line : lines) {
        painter.drawText(QRect(area.left(), top, area.width(), pitch),
                         horizontal | Qt::AlignVCenter, line);
        top += pitch;
    }
}

} // namespace mimora
