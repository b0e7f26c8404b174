#pragma once

#include <QPointer>
#include <QWidget>

namespace mimora {

class ScrollIndicators;

/**
 * The picture field: a window onto the canvas and the caption. They live in scene(), whose
 * coordinates are the model's (the main window's client coordinates when not scrolled), so
 * their geometry never changes when the view scrolls; only the scene moves behind the field.
 * Nothing of theirs paints or takes the mouse outside the field. The wheel scrolls when the
 * canvas is larger than the field; Ctrl+wheel asks for a zoom and keeps the point under the
 * pointer in view.
 */
class FieldView : public QWidget
{
    Q_OBJECT
public:
    /** Covers parent, which is the field's frame. */
    explicit FieldView(QWidget *parent);

    /** Where the canvas and the caption live. */
    QWidget *scene() const { return m_scene; }
    /** The canvas whose size sets what can be scrolled to. */
    void setCanvas(QWidget *canvas);

    QPoint scrollOffset() const { return m_scroll; }
    /** Scrolls so that the model point field-top-left + offset shows at the field's top-left. */
    void scrollTo(QPoint offset);

    /** The part of the canvas in view, in the model's coordinates; the canvas if none is. */
    QRect visiblePicture() const;

    /** A point of the main window as a point of the model. */
    QPoint toModel(QPoint inWindow) const;

signals:
    /** Ctrl+wheel: one zoom step by factor, to be made by the caller at once. */
    void zoomRequested(double factor);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QRect fieldInModel() const;
    QRect canvasRect() const;
    void placeScene();
    void zoomAt(QPoint anchor, double factor);

    QWidget *m_scene;
    ScrollIndicators *m_indicators;
    QPointer<QWidget> m_canvas;
    QPoint m_scroll;
    QPointF m_wheelPixels; // turned, but not yet a whole pixel
    int m_zoomRest = 0;
};

} // namespace mimora
