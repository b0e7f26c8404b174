#pragma once

#include "export/still/StripSource.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace mimora {

/**
 * The canvas rectangle as the window shows it, rendered from the widgets themselves:
 * the canvas, then each caption over it where it lies inside the canvas. Nothing of
 * other widgets and nothing of a caption outside the canvas is included. Since the
 * widgets paint into our image rather than being read back from the screen, a covered,
 * minimised or hidden window, or a canvas larger than the window, captures whole.
 */
class WidgetStripSource : public StripSource
{
public:
    /**
     * canvas and the captions must belong to the same window; the captions are stacked
     * as given, the last in front, and may be none. The size is the canvas's size now.
     * Use on the GUI thread only.
     */
    WidgetStripSource(QWidget *canvas, const QList<QWidget *> &captions);

    QSize size() const override { return m_size; }
    QImage renderStrip(int top, int rows) override;

private:
    void renderCaption(QPainter &painter, QWidget *caption, const QRect &band) const;

    QPointer<QWidget> m_canvas;
    QList<QPointer<QWidget>> m_captions;
    QSize m_size;
};

} // namespace mimora
