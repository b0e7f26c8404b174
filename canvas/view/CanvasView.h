#pragma once

#include "canvas/CanvasPicture.h"
#include "canvas/ImageData.h"
#include "canvas/decode/DecodedPicture.h"
#include "canvas/timing/TimedFrames.h"
#include "canvas/view/ClampedWidget.h"
#include "canvas/view/ReducedFrame.h"

#include <QImage>
#include <QTimer>

#include <optional>

namespace mimora {

/**
 * The canvas: shows one picture, stretched to its whole rectangle (each axis on
 * its own), plays animations, and paints only what is exposed, so that a huge
 * canvas costs no more than its visible part. An animation's frames are decoded
 * one at a time as it plays, from the bytes the canvas keeps.
 */
class CanvasView : public ClampedWidget
{
    Q_OBJECT
public:
    explicit CanvasView(QWidget *parent = nullptr);

    /** Keeps its own copy of data and decodes it; undecodable data paints only the background. */
    void setPicture(const ImageData &data);
    /** The same, with data already decoded by the caller. */
    void setPicture(const ImageData &data, std::optional<DecodedPicture> decoded);
    const ImageData &picture() const { return m_data; }
    /** The file the picture was read from, as the file system names it; setPicture empties it. */
    void setSourceFile(const QByteArray &nativePath) { m_sourceFile = nativePath; }
    const QByteArray &sourceFile() const { return m_sourceFile; }
    bool hasDecodedPicture() const { return !m_frame.image.isNull(); }
    /** The decoded picture's own size; empty when there is none. */
    QSize pictureSize() const { return m_pictureSize; }

    /**
     * The white caption band grown onto the canvas above or below the picture, which the
     * canvas's height includes: whoever sets one also sets the height. A new picture keeps it.
     */
    void setBand(const PictureBand &band);
    const PictureBand &band() const { return m_band; }
    /** Where the picture lies in the scene: the canvas without its band. */
    QRect pictureGeometry() const;

    /** Stretched to the whole canvas, or at natural size from the top-left corner. */
    void setStretched(bool stretched);
    bool isStretched() const { return m_stretched; }

    /** The index of the frame shown now, and how many the picture has (after time edits). */
    int currentFrame() const { return m_frameIndex; }
    int frameCount() const { return m_frames ? m_frames->frameCount() : 1; }

    /**
     * Plays an animation in timeline's order and delays from now on (empty: the file's own),
     * from the frame at the same place, or the last; a still picture has no timeline.
     */
    void setTimeline(const FrameTimeline &timeline);
    FrameTimeline timeline() const { return m_frames ? m_frames->timeline() : FrameTimeline{}; }

    /** Decodes and shows an animation's next frame at once; the timer calls it after each delay. */
    void showNextFrame();
    /** Stops an animation on the frame shown, or plays it on from there. */
    void setPaused(bool paused);
    bool isPaused() const { return m_paused; }
    /** Pauses and shows the frame steps away (negative: back), going round at the ends. */
    void stepFrames(int steps);

    /** What the canvas shows now, as a value that paints the same later and on any thread. */
    CanvasPicture snapshot() const;

signals:
    /** Another picture, or another place or size: what the field shows changed. */
    void changed();
    /** Another frame of the animation shows, the one at index; also after another picture. */
    void frameShown(int index);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void geometryWritten() override { emit changed(); }

private:
    void startDelay();
    void showFrame(int index);
    /** Paints from a reduced copy where the view shows the canvas much smaller; false if none. */
    bool paintReduced(QPainter &painter, const QRect &exposed);

    ImageData m_data;
    QByteArray m_sourceFile;
    QSize m_pictureSize;
    PictureFrame m_frame; // the frame shown; null when there is no picture
    int m_frameIndex = 0;
    std::unique_ptr<TimedFrames> m_frames; // an animation's frames, as its timeline orders them
    bool m_paused = false;
    bool m_stretched = false;
    PictureBand m_band;
    QTimer m_delay;
    QImage m_scaled; // the current frame scaled to the canvas size, while that size is moderate
    ReducedFrame m_reduced;
};

} // namespace mimora
