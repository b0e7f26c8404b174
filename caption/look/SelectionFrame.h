#pragma once

#include <QWidget>

namespace mimora {

/**
 * A thin dashed box drawn just outside a caption on screen, to show which caption the
 * controls change. It lies over the captions as their sibling and takes no mouse; the
 * export renders only the canvas and the captions, so it never reaches a copy or a file.
 */
class SelectionFrame : public QWidget
{
public:
    explicit SelectionFrame(QWidget *scene);

    /** Frames box (scene coordinates); a null box hides the frame. */
    void frame(const QRect &box);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace mimora
