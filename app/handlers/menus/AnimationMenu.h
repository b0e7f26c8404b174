#pragma once

class QMenu;
class QWidget;

namespace mimora {

struct Controls;

/**
 * The canvas menu's "动画" submenu: "速度" (0.5×, 0.75×, 1.5×, 2×), "倒放", "来回播放" and
 * "台词字幕"; greyed while the canvas shows a still picture.
 */
QMenu *BuildAnimationMenu(const Controls &c, QWidget *parent);

} // namespace mimora
