#include "canvas/Zoom.h"

#include <algorithm>

namespace mimora {

long long ZoomedSide(int side, double factor)
{
    // Truncation, not rounding: 218 * 1.1 = 239.8 gives 239.
    return static_cast<long long>(static_cast<double>(side) * factor);
}

QSize FittedSize(QSize picture, QSize field)
{
    if (picture.isEmpty() || field.isEmpty())
        return {};
    const qint64 w = picture.width(), h = picture.height();
    const qint64 fw = field.width(), fh = field.height();
    // Compared as products, so no division decides which side is the limit.
    if (w * fh >= h * fw) {
        const qint64 height = (h * fw * 2 + w) / (w * 2); // h · fw / w, rounded
        return QSize(int(fw), int(std::max<qint64>(1, height)));
    }
    const qint64 width = (w * fh * 2 + h) / (h * 2);
    return QSize(int(std::max<qint64>(1, width)), int(fh));
}

} // namespace mimora
