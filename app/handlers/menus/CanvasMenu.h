#pragma once

class QMenu;
class QPoint;
class QWidget;

namespace mimora {

struct Controls;
struct ProgramGlobals;
class ExportQueue;

/**
 * The canvas's context menu: "打开图片...", "粘贴图片", "最近的图片" and "添加为模板", then
 * "适合窗口" and "打开所在文件夹", then
 * "复制图片", "保存到桌面" and "另存为...", then "保存动图到桌面" and "复制动图" (greyed for a
 * still picture) and the "动画" submenu, then "添加文字" and "经典上下文字", then "撤销" and "重做"
 * named after their steps. Paste is offered only when the clipboard holds something to try, fit
 * only with a decoded picture, and the folder only after a save. The caller owns the menu.
 */
QMenu *BuildCanvasMenu(const Controls &c, const ProgramGlobals &globals, ExportQueue &exports,
                       QWidget *parent);

/** Shows the menu at globalPos; it deletes itself once closed. */
void PopUpCanvasMenu(const Controls &c, const ProgramGlobals &globals, ExportQueue &exports,
                     const QPoint &globalPos);

} // namespace mimora
