#pragma once

#include <QContextMenuEvent>
#include <QPointer>
#include <QWidget>

class QContextMenuEvent;
class QGraphicsProxyWidget;
class QGraphicsScene;
class QGraphicsView;
class QLabel;

namespace mimora {

class ScrollIndicators;

/**
 * The picture field: a view onto the canvas and the captions. They live in scene(), whose
 * coordinates are the model's (the main window's client coordinates at the laid-out size),
 * so their geometry never changes when the view scrolls or zooms: the view maps the scene to
 * the screen at a scale of its own and scrolls it behind the field. Nothing of theirs paints
 * or takes the mouse outside the field. The wheel scrolls; Ctrl+wheel zooms the view around
 * the pointer. The view's scale shows at the field's corner when it is not 100 %. A click
 * anywhere in the field gives this the keyboard focus.
 */
class FieldView : public QWidget
{
    Q_OBJECT
public:
    /** Covers parent, which is the field's frame. */
    explicit FieldView(QWidget *parent);
    ~FieldView() override;

    /** Where the canvas and the captions live. */
    QWidget *scene() const { return m_scene; }
    /** Puts widget in the scene, shown. */
    void addToScene(QWidget *widget);
    /** The canvas whose size sets what can be scrolled to. */
    void setCanvas(QWidget *canvas);

    QPoint scrollOffset() const { return m_scroll; }
    /** Scrolls so that the scaled layout's point field-top-left + offset shows at the top-left. */
    void scrollTo(QPoint offset);

    double viewScale() const { return m_scale; }
    /** Shows the canvas at scale, the point under anchor (a point of the field) staying put. */
    void setViewScale(double scale, QPoint anchor);
    /** All of the canvas in view, as large as the field allows. */
    void fitView();
    /** One pixel of the canvas on one pixel of the screen, the field's centre staying put. */
    void showActualPixels();
    /** How a new picture opens: all of it in view, never enlarged, from its top-left corner. */
    void showNewPicture();

    /** The part of the canvas in view, in the model's coordinates; the canvas if none is. */
    QRect visiblePicture() const;

    /** A point of the main window as a point of the model. */
    QPoint toModel(QPoint inWindow) const;
    /** A point of a widget in the scene as a point of the main window, where it shows. */
    QPoint toWindow(const QWidget *inScene, QPoint at) const;
    /** The same as a point of the screen, for menus and tips. */
    QPoint toGlobal(const QWidget *inScene, QPoint at) const;

    /**
     * Forgets a press the field saw but whose release went elsewhere (to a window-wide grab,
     * or a drag to another program), so the next press goes where it lands.
     */
    void forgetPress();

signals:
    /** The view's scale changed. */
    void viewScaleChanged(double scale);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QRect fieldInModel() const;
    QRect canvasRect() const;
    QRect scaledCanvas() const;
    void placeScene();
    void zoomAt(QPoint anchor, double factor);
    void showContextMenu(QContextMenuEvent::Reason reason, QPoint at, QPoint global,
                         Qt::KeyboardModifiers modifiers);
    /** Sets the scale the view follows, if any, for the field's size now. */
    void followField();

    /** What the scale keeps to when the field changes size, until a zoom of the person's. */
    enum class Following
    {
        Nothing,
        Opening, ///< all of a new picture, never enlarged
        Fit,     ///< all of the canvas, as large as the field allows
    };

    QGraphicsScene *m_graphicsScene;
    QGraphicsView *m_view;
    QWidget *m_scene;
    QGraphicsProxyWidget *m_proxy;
    ScrollIndicators *m_indicators;
    QLabel *m_scaleLabel;
    QPointer<QWidget> m_canvas;
    QPoint m_scroll;
    double m_scale = 1;
    Following m_following = Following::Opening;
    QPointF m_wheelPixels; // turned, but not yet a whole pixel
    int m_zoomRest = 0;
};

} // namespace mimora
