#pragma once

#include <QLabel>

namespace mimora {

/**
 * A label whose lines stand one below the other and all fit its height: where the font's own
 * line spacing would push the last lines out, the lines move closer together, and where a
 * line's glyphs are taller than that, they are painted a little smaller so that no two lines
 * touch. Text, font, colours and alignment are the QLabel's.
 */
class StackedLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

    /** The distance from one line to the next as painted. */
    int linePitch() const;
    /** The font the lines are painted in: the label's, or smaller where its glyphs are
     * taller than linePitch(). */
    QFont lineFont() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace mimora
