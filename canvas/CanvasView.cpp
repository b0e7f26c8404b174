#include "canvas/CanvasView.h"

#include "canvas/decode/PictureDecoder.h"

#include <QPaintEvent>
#include <QPainter>

namespace mimora {

namespace {
// A stretched frame is scaled once into a cached copy of the canvas's size, so every
// paint afterwards (a caption drag, a capture strip) only copies pixels; shrinking that
// way also averages instead of skipping source pixels. Above this size the frame is
// sampled at paint time instead, which costs memory only for the exposed part.
constexpr qint64 kMaxCachedPixels = 16 * 1024 * 1024;
} // namespace

CanvasView::CanvasView(QWidget *parent) : ClampedWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_delay.setSingleShot(true);
    connect(&m_delay, &QTimer::timeout, this, &CanvasView::showNextFrame);
}

void CanvasView::setPicture(const ImageData &data)
{
    setPicture(data, data.isEmpty() ? std::nullopt : DecodePicture(data));
}

void CanvasView::setPicture(const ImageData &data, std::optional<DecodedPicture> decoded)
{
    m_delay.stop();
    m_data = data;
    m_pictureSize = decoded ? decoded->size : QSize();
    m_frame = decoded ? std::move(decoded->first) : PictureFrame{};
    m_animation = decoded ? std::move(decoded->animation) : nullptr;
    m_frameIndex = 0;
    m_scaled = QImage();
    startDelay();
    update();
}

void CanvasView::setStretched(bool stretched)
{
    m_stretched = stretched;
    m_scaled = QImage();
    update();
}

void CanvasView::showNextFrame()
{
    if (!m_animation)
        return;
    // Let go of the frame shown before the next is decoded, so that at most the reader's
    // screens and the new frame are held at once.
    m_frame = PictureFrame{};
    m_scaled = QImage();
    if (std::optional<PictureFrame> frame = m_animation->next()) {
        m_frame = std::move(*frame);
        m_frameIndex = m_animation->nextIndex() - 1;
        startDelay();
    }
    update();
}

void CanvasView::startDelay()
{
    if (m_animation && m_animation->frameCount() > 1)
        m_delay.start(m_frame.delayMs);
}

const QImage &CanvasView::scaledFrame(qreal dpr)
{
    // Scaled to the device's pixels, so a high-density screen shows the picture crisp.
    const QImage &frame = m_frame.image;
    const QSize target = (QSizeF(size()) * dpr).toSize();
    if (!m_stretched || frame.size() == target ||
        qint64(target.width()) * target.height() > kMaxCachedPixels) {
        m_scaled = QImage();
        return frame;
    }
    if (m_scaled.size() != target) {
        m_scaled = frame.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_scaled.setDevicePixelRatio(dpr);
    }
    return m_scaled;
}

void CanvasView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect exposed = event->rect();
    painter.fillRect(exposed, palette().color(QPalette::Button));
    if (m_frame.image.isNull() || width() == 0 || height() == 0)
        return;

    const qreal dpr = painter.device()->devicePixelRatioF();
    const QImage &image = scaledFrame(dpr);
    if (!m_stretched || (dpr == 1 && image.size() == size())) {
        // Pixel for pixel: copy just the exposed part.
        painter.drawImage(exposed.topLeft(), image, exposed);
        return;
    }
    // The whole picture onto the whole canvas, clipped to what is exposed: the raster
    // engine samples only the clipped pixels, and every strip maps exactly alike.
    painter.setClipRect(exposed);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(rect()), image);
}

} // namespace mimora
