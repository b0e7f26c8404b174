#include "caption/CaptionDragger.h"

#include "canvas/Geometry.h"
#include "caption/CaptionList.h"

#include <QWidget>

namespace mimora {

CaptionDragger::CaptionDragger(DragState &state, CaptionList &captions, QWidget *window)
    : m_state(state), m_captions(captions), m_window(window)
{}

void CaptionDragger::begin(int x, int y)
{
    m_state.offsetX = x;
    m_state.offsetY = y;
    m_window->grabMouse();
    // Moves without a button must reach the window too: that is how a drag whose
    // release went elsewhere is noticed.
    m_window->setMouseTracking(true);
    m_state.dragging = true;
}

void CaptionDragger::track(int x, int y)
{
    if (!m_state.dragging)
        return;
    // 64-bit differences: the caption's clamp decides, not an overflow.
    const int left = ClampPlace(static_cast<long long>(x) - m_state.offsetX);
    const int top = ClampPlace(static_cast<long long>(y) - m_state.offsetY);
    m_captions.editSelected([&](CaptionValue &caption) { caption.box.moveTo(left, top); });
}

void CaptionDragger::end()
{
    if (QWidget::mouseGrabber() == m_window)
        m_window->releaseMouse();
    m_window->setMouseTracking(false);
    m_state.dragging = false;
}

} // namespace mimora
