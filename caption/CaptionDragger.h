#pragma once

#include "caption/DragState.h"

class QWidget;

namespace mimora {

class CaptionList;

/**
 * Drags the selected caption with the mouse: the grabbed point stays under the pointer.
 * The window holds the mouse grab for the whole drag, so moves and the release
 * reach it wherever the pointer goes.
 */
class CaptionDragger
{
public:
    CaptionDragger(DragState &state, CaptionList &captions, QWidget *window);

    /** Left press at x, y inside the caption. */
    void begin(int x, int y);
    /** Pointer at x, y in the model's coordinates. */
    void track(int x, int y);
    /** Release, or the grab was lost: ends any drag. */
    void end();

    bool isDragging() const { return m_state.dragging; }

private:
    DragState &m_state;
    CaptionList &m_captions;
    QWidget *m_window;
};

} // namespace mimora
