#pragma once

#include <QImage>
#include <QObject>

#include <memory>

namespace mimora {

/**
 * A reduced copy of the canvas's frame for a view that shows it much smaller than its pixels,
 * made off the UI thread: painting a fitted 12 MP photo then costs what its view holds, and
 * the copy is averaged rather than sampled. Two copies: the frame halved as often as the view
 * allows, which zooming within one halving reuses, and one of exactly the shown size made from
 * it, painted pixel for pixel.
 */
class ReducedFrame : public QObject
{
    Q_OBJECT
public:
    explicit ReducedFrame(QObject *parent = nullptr);
    ~ReducedFrame() override;

    /**
     * The copy of frame to paint shown pixels large, or a null image while there is none yet
     * (one is then on its way, and ready() follows) or when frame itself is the one to paint.
     */
    QImage forShownSize(const QImage &frame, QSizeF shown);

    /** Lets go of the copy: the frame changed. */
    void clear();

signals:
    void ready();

private:
    void make(const QImage &from, QSize size, bool exact);
    void made(const QImage &copy, qint64 sourceKey);

    QImage m_source; // the frame the copies are made from, shared, never written
    QImage m_halved;
    QImage m_exact;
    QSize m_pending; // the size of the copy being made for m_source
    bool m_pendingExact = false;
    bool m_working = false; // a copy is being made, perhaps of a frame shown no longer
    // The worker answers through this, which outlives the ReducedFrame if need be.
    std::shared_ptr<ReducedFrame *> m_self;
};

/**
 * The size of frame halved as often as it stays at least shown on both sides; frame's own size
 * when it cannot be halved even once.
 */
QSize ReducedSize(QSize frame, QSizeF shown);

} // namespace mimora
