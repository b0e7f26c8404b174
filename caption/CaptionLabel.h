#pragma once

#include "canvas/view/ClampedWidget.h"
#include "caption/CaptionValue.h"
#include "caption/font/LogFont.h"
#include "caption/look/CaptionEffects.h"
#include "caption/look/CaptionPicture.h"

#include <QImage>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <optional>

namespace mimora {

class CaptionLayout;

/** The opacity of the caption's text where it lies outside the picture. */
inline constexpr qreal kOutsidePictureOpacity = 1.0 / 3;

/**
 * The caption: a box that paints only its text, so whatever lies beneath shows
 * through. The text is broken into lines at the box width (line breaks start new
 * lines), each line centred, the first at the top, cut at the box edges. The part lying
 * outside the picture it is placed over is drawn dimmed: it will not be copied or saved. It
 * is the view of one entry of the caption list: showValue() makes it what a value says.
 */
class CaptionLabel : public ClampedWidget
{
    Q_OBJECT
public:
    explicit CaptionLabel(QWidget *parent = nullptr);
    ~CaptionLabel() override;

    QString text() const { return m_text; }
    void setText(const QString &text);

    const LogFont &logFont() const { return m_logFont; }
    void setLogFont(const LogFont &font);

    /** Text colour as 0x00BBGGRR. */
    std::uint32_t colour() const { return m_colour; }
    void setColour(std::uint32_t colorref);

    const CaptionEffects &effects() const { return m_effects; }
    void setEffects(const CaptionEffects &effects);

    /**
     * The picture (the canvas) whose rectangle is what gets exported; the caption repaints
     * whenever it moves or changes size. Without one the whole caption counts as over it.
     */
    void setPicture(QWidget *picture);

    /** What the caption shows now, as a value that paints the same later and on any thread. */
    CaptionPicture snapshot() const;

    /** Shown in capitals; text() keeps its case. */
    void setAllCaps(bool on);
    /** The font shrinks until the whole text fits the box, never growing past its size. */
    void setAutoSize(bool on);

    /**
     * Shows the caption only where its frames (see showValue) take in the frame at index of
     * an animation of frameCount frames; a caption out of its time paints nothing and lets
     * the mouse through to what lies beneath.
     */
    void showFrame(int index, int frameCount);
    /** Whether the caption shows on the frame on screen. */
    bool showsNow() const { return m_showsNow; }

    /** What the caption is now, as a list entry holds it. */
    CaptionValue value() const;
    /** Makes the caption what value says: place, size, text and looks, changing only what differs.
     */
    void showValue(const CaptionValue &value);

signals:
    /** The left button went down on the caption, at x, y inside it. */
    void leftPressed(int x, int y);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRect pictureRect() const;
    void paintText(QPainter &painter);
    /** The caption with its effects as a transparent picture, at the painter's resolution. */
    const QImage &rendered(QPainter &painter);
    void dropRendered();
    QString shownText() const;
    const QFont &paintFont() const;

    QString m_text;
    LogFont m_logFont;
    QFont m_screenFont;
    std::uint32_t m_colour = 0;
    CaptionEffects m_effects;
    QPointer<QWidget> m_picture;
    bool m_allCaps = false;
    bool m_autoSize = false;
    ShownFrames m_shownFrames;
    int m_frame = 0;
    int m_frameCount = 1;
    bool m_showsNow = true;
    // The font fitted to the box, while auto size is on; empty until first needed.
    mutable std::optional<QFont> m_fittedFont;
    // The text laid out, and the caption with its effects, kept until something it shows
    // changes: a move only moves these pixels. The plain caption is a picture only where dimmed.
    std::shared_ptr<const CaptionLayout> m_layout;
    QImage m_rendered;
};

} // namespace mimora
