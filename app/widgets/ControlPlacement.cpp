#include "app/widgets/ControlPlacement.h"

#include <QByteArrayView>

#include <algorithm>

namespace mimora {

namespace {

// One axis of a rectangle: its start and extent after the window gained `gained` pixels.
std::pair<int, int> Follow(Edge edge, int start, int extent, int gained)
{
    switch (edge) {
    case Edge::Near:
        return {start, extent};
    case Edge::Far:
        return {start + gained, extent};
    case Edge::Both:
        return {start, extent + gained};
    }
    return {start, extent};
}

} // namespace

QRect PlacedControl(const ControlLayout &control, QSize client)
{
    const auto anchor =
        std::find_if(kWindowAnchors.begin(), kWindowAnchors.end(), [&](const ControlAnchor &a) {
            return QByteArrayView(a.name) == QByteArrayView(control.name);
        });
    // The two components without a window have nowhere to be.
    if (anchor == kWindowAnchors.end() || control.geometry.isNull())
        return control.geometry;
    const QSize gained = (client - kWindowClientSize).expandedTo(QSize(0, 0));
    const QRect laid = control.geometry;
    const auto [x, width] = Follow(anchor->across, laid.x(), laid.width(), gained.width());
    const auto [y, height] = Follow(anchor->down, laid.y(), laid.height(), gained.height());
    return QRect(x, y, width, height);
}

} // namespace mimora
