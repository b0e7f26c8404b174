#pragma once

#include <QImage>
#include <QRect>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace mimora {

/** The smallest rectangle around pixels marked row by row. */
class RowBounds
{
public:
    /** Row y has marked pixels from left to right, both included; right < 0: none. */
    void addRow(int y, int left, int right)
    {
        if (right < 0)
            return;
        m_left = std::min(m_left, left);
        m_right = std::max(m_right, right);
        m_top = std::min(m_top, y);
        m_bottom = y;
    }
    QRect rect() const
    {
        return m_right < 0 ? QRect() : QRect(QPoint(m_left, m_top), QPoint(m_right, m_bottom));
    }

private:
    int m_left = INT_MAX, m_right = -1, m_top = INT_MAX, m_bottom = -1;
};

/**
 * Marks the pixels of `next` that differ from `shown` by more than `tolerance` in any channel
 * (alpha counted only where both images have it, exactly) and returns the smallest rectangle
 * holding them, empty when none does.
 * `mask` gets one byte per pixel, row by row, 1 where changed; outside the rectangle it is 0.
 * Both images are 32-bit (A)RGB of the same size.
 */
QRect ChangedPixels(const QImage &shown, const QImage &next, int tolerance,
                    std::vector<std::uint8_t> &mask);

} // namespace mimora
