#pragma once

class QMenu;
class QWidget;

namespace mimora {

struct Controls;

/**
 * "最近的图片": the pictures last opened, dropped or pasted from files, newest first, each named
 * by its file name (the whole path as its tip) and opened like a drop when chosen; a file that
 * is gone is greyed. The entry itself is greyed while the list is empty. Owned by parent.
 */
QMenu *BuildRecentPicturesMenu(const Controls &c, QWidget *parent);

} // namespace mimora
