#pragma once

#include <QImage>

namespace mimora {

/**
 * Tells film grain and sensor noise from other motion by the first few frames: in grain most
 * pixels change a little from one frame to the next, each unlike its neighbour. A drifting
 * gradient changes a little everywhere too, but alike across neighbours; scrolling text and
 * cuts change much or not at all.
 */
class FrameGrain
{
public:
    /** Compares frame with the one added before, for the first few frames of equal size. */
    void add(const QImage &frame);
    /** Whether the frames so far look grainy. */
    bool grainy() const;

private:
    QImage m_last;
    int m_compared = 0;
    qint64 m_pixels = 0;
    qint64 m_small = 0;     // pixels that changed a little
    qint64 m_change = 0;    // how much, summed over neighbouring pairs that both did
    qint64 m_roughness = 0; // how differently the two of each such pair changed, summed
};

} // namespace mimora
