#include "canvas/view/CanvasView.h"

#include "canvas/decode/PictureDecoder.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace mimora {

CanvasView::CanvasView(QWidget *parent) : ClampedWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_delay.setSingleShot(true);
    connect(&m_delay, &QTimer::timeout, this, &CanvasView::showNextFrame);
    connect(&m_reduced, &ReducedFrame::ready, this, qOverload<>(&QWidget::update));
}

void CanvasView::setPicture(const ImageData &data)
{
    setPicture(data, data.isEmpty() ? std::nullopt : DecodePicture(data));
}

void CanvasView::setPicture(const ImageData &data, std::optional<DecodedPicture> decoded)
{
    m_delay.stop();
    m_data = data;
    m_sourceFile.clear();
    m_pictureSize = decoded ? decoded->size : QSize();
    m_frame = decoded ? std::move(decoded->first) : PictureFrame{};
    m_frames.reset();
    if (decoded && decoded->animation)
        m_frames = std::make_unique<TimedFrames>(std::move(decoded->animation), m_frame);
    m_frameIndex = 0;
    m_paused = false;
    m_scaled = QImage();
    m_reduced.clear();
    startDelay();
    update();
    emit changed();
    emit frameShown(0);
}

void CanvasView::setTimeline(const FrameTimeline &timeline)
{
    if (!m_frames || m_frames->timeline() == timeline)
        return;
    m_frames->setTimeline(timeline);
    showFrame(std::min(m_frameIndex, m_frames->frameCount() - 1));
    emit changed();
}

void CanvasView::setBand(const PictureBand &band)
{
    if (m_band == band)
        return;
    m_band = band;
    m_scaled = QImage();
    m_reduced.clear();
    update();
    emit changed();
}

QRect CanvasView::pictureGeometry() const
{
    return PictureArea(size(), m_band).translated(pos());
}

void CanvasView::setStretched(bool stretched)
{
    m_stretched = stretched;
    m_scaled = QImage();
    m_reduced.clear();
    update();
}

void CanvasView::showNextFrame()
{
    if (m_frames)
        showFrame(m_frameIndex + 1 < m_frames->frameCount() ? m_frameIndex + 1 : 0);
}

void CanvasView::showFrame(int index)
{
    m_delay.stop();
    // Let go of the frame shown before the next is decoded, so that at most the reader's
    // screens and the new frame are held at once.
    m_frame = PictureFrame{};
    m_scaled = QImage();
    m_reduced.clear();
    std::optional<PictureFrame> frame = m_frames->frame(index);
    if (!frame && index != 0) {
        // The file ends before that frame: the animation starts over.
        index = 0;
        frame = m_frames->frame(0);
    }
    if (frame) {
        m_frame = std::move(*frame);
        m_frameIndex = index;
        startDelay();
    }
    update();
    emit frameShown(m_frameIndex);
}

void CanvasView::setPaused(bool paused)
{
    if (!m_frames || paused == m_paused)
        return;
    m_paused = paused;
    if (paused)
        m_delay.stop();
    else
        startDelay();
}

void CanvasView::stepFrames(int steps)
{
    if (!m_frames)
        return;
    setPaused(true);
    const int count = m_frames->frameCount();
    showFrame(((m_frameIndex + steps) % count + count) % count);
}

void CanvasView::startDelay()
{
    if (m_frames && m_frames->frameCount() > 1 && !m_paused)
        m_delay.start(m_frame.delayMs);
}

CanvasPicture CanvasView::snapshot() const
{
    return {m_frame.image, size(), m_stretched, palette().color(QPalette::Button),
            m_scaled,      m_band};
}

void CanvasView::mousePressEvent(QMouseEvent *event)
{
    // Taken, so that the field's view goes on sending the canvas the moves of a drag out.
    event->setAccepted(event->button() == Qt::LeftButton);
}

bool CanvasView::paintReduced(QPainter &painter, const QRect &exposed)
{
    // The view's scale (and the screen's pixel ratio) reach the canvas as the painter's.
    // Animations change frames faster than copies are worth making.
    const qreal scale = painter.deviceTransform().m11();
    if (!m_stretched || scale >= 1 || frameCount() > 1)
        return false;
    const QRect area = PictureArea(size(), m_band);
    const QImage reduced = m_reduced.forShownSize(m_frame.image, QSizeF(area.size()) * scale);
    if (reduced.isNull())
        return false;
    painter.fillRect(exposed, palette().color(QPalette::Button));
    painter.fillRect(BandArea(size(), m_band) & exposed, Qt::white);
    painter.setClipRect(exposed);
    // The copy has the shown size: drawn in device pixels it is a plain copy, where through
    // the view's scale every pixel would be filtered again.
    const QRectF onDevice = painter.deviceTransform().mapRect(QRectF(area));
    // Device pixels: a painter lent by the field's view carries the view's transform beneath
    // its own, so that is undone too.
    painter.setWorldTransform(QTransform());
    painter.setWorldTransform(painter.deviceTransform().inverted());
    if (reduced.size() == onDevice.size().toSize()) {
        painter.drawImage(onDevice.topLeft().toPoint(), reduced);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(onDevice, reduced);
    }
    return true;
}

void CanvasView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (paintReduced(painter, event->rect()))
        return;
    CanvasPicture shown = snapshot(); // shares the pixels: nothing is copied
    shown.paint(painter, event->rect());
    m_scaled = shown.scaled; // kept for the next paint
}

} // namespace mimora
