#pragma once

class QMenu;

namespace mimora {

struct Controls;
struct ProbedVideo;

/**
 * Opens the clip dialog for a video that came in; its 确定 loads the chosen part off the UI
 * thread and shows it like a dropped animation (one undo step, the captions kept), 取消 while
 * loading stops the load and leaves the canvas as it was.
 */
void OpenClipDialog(const Controls &c, const ProbedVideo &video);

/**
 * The same dialog for the animation on the canvas, its frames read on a worker first; nothing
 * happens for a still picture.
 */
void CutAnimationOnCanvas(const Controls &c);

/** "截取片段...", the first entry of the canvas menu's 动画 submenu; greyed for a still picture. */
void AddClipEntry(const Controls &c, QMenu &animationMenu);

} // namespace mimora
