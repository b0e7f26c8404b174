#pragma once

#include "canvas/ClampedWidget.h"
#include "caption/CaptionEffects.h"
#include "caption/CaptionPicture.h"
#include "caption/LogFont.h"

#include <QImage>

#include <cstdint>

namespace mimora {

/**
 * The caption: a box that paints only its text, so whatever lies beneath shows
 * through. The text is broken into lines at the box width (line breaks start new
 * lines), each line centred, the first at the top, cut at the box edges.
 */
class CaptionLabel : public ClampedWidget
{
    Q_OBJECT
public:
    explicit CaptionLabel(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

    const LogFont &logFont() const { return m_logFont; }
    void setLogFont(const LogFont &font);

    /** Text colour as 0x00BBGGRR. */
    std::uint32_t colour() const { return m_colour; }
    void setColour(std::uint32_t colorref);

    const CaptionEffects &effects() const { return m_effects; }
    void setEffects(const CaptionEffects &effects);

    /** What the caption shows now, as a value that paints the same later and on any thread. */
    CaptionPicture snapshot() const;

signals:
    /** The left button went down on the caption, at x, y inside it. */
    void leftPressed(int x, int y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void dropRendered();

    QString m_text;
    LogFont m_logFont;
    QFont m_screenFont;
    std::uint32_t m_colour = 0;
    CaptionEffects m_effects;
    // The caption with its effects, kept until something it shows changes: a move only
    // moves these pixels.
    QImage m_rendered;
};

} // namespace mimora
