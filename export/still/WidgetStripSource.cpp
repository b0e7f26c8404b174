#include "export/still/WidgetStripSource.h"

#include <QPainter>

namespace mimora {

WidgetStripSource::WidgetStripSource(QWidget *canvas, const QList<QWidget *> &captions)
    : m_canvas(canvas), m_size(canvas ? canvas->size() : QSize())
{
    for (QWidget *caption : captions)
        m_captions.append(caption);
}

QImage WidgetStripSource::renderStrip(int top, int rows)
{
    QImage strip(m_size.width(), rows, QImage::Format_RGB32);
    if (strip.isNull())
        return strip;
    // Whatever the canvas leaves unpainted shows its background, as on screen.
    const QColor background =
        m_canvas ? m_canvas->palette().color(m_canvas->backgroundRole()) : QColor(Qt::black);
    strip.fill(background);
    if (!m_canvas)
        return strip;

    const QRect band(0, top, m_size.width(), rows);
    QPainter painter(&strip);
    // The canvas paints only the band it is asked for, so a strip costs what it holds.
    m_canvas->render(&painter, QPoint(0, 0), QRegion(band),
                     QWidget::DrawWindowBackground | QWidget::DrawChildren);

    for (const QPointer<QWidget> &caption : m_captions)
        renderCaption(painter, caption, band);
    return strip;
}

void WidgetStripSource::renderCaption(QPainter &painter, QWidget *caption, const QRect &band) const
{
    QWidget *window = m_canvas->window();
    if (!caption || caption->window() != window || !caption->isVisibleTo(window))
        return;
    // The caption's place relative to the canvas, whatever parents lie between them.
    const QPoint captionAt =
        caption->mapTo(window, QPoint(0, 0)) - m_canvas->mapTo(window, QPoint(0, 0));
    const QRect shown = band & QRect(captionAt, caption->size());
    if (shown.isEmpty())
        return;
    // No window background: the caption paints only its text over the canvas's pixels.
    caption->render(&painter, shown.topLeft() - band.topLeft(),
                    QRegion(shown.translated(-captionAt)), QWidget::DrawChildren);
}

} // namespace mimora
