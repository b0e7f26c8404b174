/*
 * Thins another animation source's frames and fits each into a file-sized picture. FitInto scales
 * an image to the fitted size and centres it on a canvas of the file's size filled with a colour.
 * FittedFrames::next reads one kept frame, then reads frameStep−1 more and adds their delays to
 * it. It fits the kept image and passes it to the grain check, counting every delay it read for
 * meanSourceDelayMs.
 */
#include "export/presets/FittedFrames.h"

#include "export/presets/SharpScale.h"

#include <QPainter>

#include <algorithm>

namespace mimora {

QImage FitInto(const QImage &image, QSize fitted, QSize file, QColor fill)
{
    if (image.isNull() || fitted.isEmpty() || file.isEmpty())
        return {};
    // An image already at the fitted size is not rescaled.
    QImage scaled = image.size() == fitted ? image : SharpScaled(image, fitted);
    const QImage::Format format =
        fill.alpha() == 255 ? QImage::Format_RGB32 : QImage::Format_ARGB32;
    if (fitted == file)
        return scaled.convertToFormat(format);
    QImage out(file, format);
    if (out.isNull())
        return {};
    out.fill(fill);
    QPainter painter(&out);
    // Source mode replaces the fill with the picture's own pixels, so see-through parts of the
    // picture stay see-through instead of showing the fill.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Integer centring: a file 512 wide with a picture 301 wide gives a left offset of 105, and
    // the odd pixel goes to the right bar.
    painter.drawImage((file.width() - fitted.width()) / 2, (file.height() - fitted.height()) / 2,
                      scaled);
    return out;
}

FittedFrames::FittedFrames(std::unique_ptr<AnimationSource> source, QSize fitted, QSize file,
                           int frameStep, int maxFrames, QColor fill)
    : m_source(std::move(source)), m_fitted(fitted), m_file(file), m_step(std::max(frameStep, 1)),
      m_maxFrames(std::max(maxFrames, 1)), m_fill(fill)
{}

int FittedFrames::frameCount()
{
    const int all = m_source->frameCount();
    // Rounds up: 10 source frames at step 3 keep 4, then maxFrames caps that.
    return std::min(m_maxFrames, (all + m_step - 1) / m_step);
}

std::optional<PictureFrame> FittedFrames::next()
{
    if (m_given >= m_maxFrames)
        return std::nullopt;
    std::optional<PictureFrame> kept = m_source->next();
    if (!kept)
        return std::nullopt;
    m_delaySum += kept->delayMs;
    ++m_delays;
    // The frames dropped after it leave their time to it; a frame that fails to decode ends
    // the group, and the source then tells of it.
    for (int i = 1; i < m_step; ++i) {
        std::optional<PictureFrame> dropped = m_source->next();
        if (!dropped)
            break;
        m_delaySum += dropped->delayMs;
        ++m_delays;
        // With step 3 and delays of 40 ms each, the kept frame is shown for 120 ms.
        kept->delayMs += dropped->delayMs;
    }
    ++m_given;
    if (kept->image.isNull())
        return kept; // no memory for it: the encoder says so
    kept->image = FitInto(kept->image, m_fitted, m_file, m_fill);
    m_grain.add(kept->image);
    return kept;
}

int FittedFrames::meanSourceDelayMs() const
{
    // The mean counts dropped frames too, so it reflects the source's own rate.
    return m_delays > 0 ? int(m_delaySum / m_delays) : 0;
}

} // namespace mimora
