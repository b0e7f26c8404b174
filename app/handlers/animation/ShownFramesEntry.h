#pragma once

class QMenu;

namespace mimora {

class CanvasView;
class CaptionList;

/**
 * Appends "显示时段..." to a caption's menu: a dialog sets the frames the selected caption
 * shows on, from the frame on screen; greyed while the canvas shows a still picture.
 */
void AddShownFramesEntry(QMenu *menu, CaptionList &captions, const CanvasView &canvas);

} // namespace mimora
