#include "canvas/view/FieldGeometry.h"

#include "canvas/view/Zoom.h"

#include <algorithm>
#include <cmath>

namespace mimora {

namespace {

// Around a scrolled canvas the field keeps the room it leaves around the canvas's laid-out
// box: the field's title above, a narrow frame on the other sides. So a canvas of that box's
// size or smaller never scrolls.
constexpr int kSideMargin = 5;
constexpr int kBottomMargin = 3;
constexpr int kThumbThickness = 4;
constexpr int kThumbInset = 2;
constexpr int kMinThumbLength = 12;

int ClampAxis(int value, int low, int high)
{
    return std::clamp(value, low, std::max(low, high));
}

// One indicator along an axis: the thumb's start and length within a track.
std::pair<int, int> Thumb(int trackLength, int viewStart, int viewLength, int contentStart,
                          int contentLength)
{
    const double scale = double(trackLength) / contentLength;
    const int length = std::max(kMinThumbLength, int(std::lround(viewLength * scale)));
    const int start = int(std::lround((viewStart - contentStart) * scale));
    return {std::clamp(start, 0, std::max(0, trackLength - length)), std::min(length, trackLength)};
}

} // namespace

QRect FieldContent(const QRect &canvas, const QRect &field)
{
    const int topMargin = kCanvasHomeTop - field.top();
    if (canvas.isEmpty())
        return field;
    return canvas.adjusted(-kSideMargin, -topMargin, kSideMargin, kBottomMargin).united(field);
}

QPoint ClampScroll(QPoint scroll, const QRect &canvas, const QRect &field)
{
    const QRect content = FieldContent(canvas, field);
    // Offsets as far as the content reaches past the field on each side.
    return {ClampAxis(scroll.x(), content.left() - field.left(), content.right() - field.right()),
            ClampAxis(scroll.y(), content.top() - field.top(), content.bottom() - field.bottom())};
}

int WheelStep(int fieldExtent)
{
    // A tenth of the field at least, so a big photo is crossed in a few turns of the wheel.
    return std::max(60, (fieldExtent + 9) / 10);
}

QPoint AnchoredScroll(QPoint scroll, QPoint anchor, const QRect &before, const QRect &after,
                      const QRect &field)
{
    const QPoint model = field.topLeft() + scroll + anchor;
    auto place = [](int at, int start, int extent, int newStart, int newExtent) {
        if (extent <= 0)
            return double(newStart);
        return newStart + double(at - start) * newExtent / extent;
    };
    const double x = place(model.x(), before.left(), before.width(), after.left(), after.width());
    const double y = place(model.y(), before.top(), before.height(), after.top(), after.height());
    const QPoint wanted(int(std::lround(x - anchor.x() - field.left())),
                        int(std::lround(y - anchor.y() - field.top())));
    return ClampScroll(wanted, after, field);
}

ScrollThumbs ScrollIndicatorThumbs(QPoint scroll, const QRect &canvas, const QRect &field)
{
    const QRect content = FieldContent(canvas, field);
    const QRect view = field.translated(scroll);
    ScrollThumbs thumbs;
    // Tracks run inside the field's edges, leaving the corner where both would meet.
    const int reserve = kThumbThickness + 2 * kThumbInset;
    if (content.width() > field.width()) {
        const int track = field.width() - 2 * kThumbInset - reserve;
        const auto [start, length] =
            Thumb(track, view.left(), view.width(), content.left(), content.width());
        thumbs.horizontal =
            QRect(kThumbInset + start, field.height() - kThumbInset - kThumbThickness, length,
                  kThumbThickness);
    }
    if (content.height() > field.height()) {
        const int top = kCanvasHomeTop - field.top();
        const int track = field.height() - top - kThumbInset - reserve;
        const auto [start, length] =
            Thumb(track, view.top(), view.height(), content.top(), content.height());
        thumbs.vertical = QRect(field.width() - kThumbInset - kThumbThickness, top + start,
                                kThumbThickness, length);
    }
    return thumbs;
}

} // namespace mimora
