#pragma once

#include <QString>

namespace mimora {

struct Controls;
class DragOutPicture;

/** 按钮1: the canvas as shown goes onto the clipboard; the button says whether it did. */
void CopyPicture(const Controls &c);

/**
 * 按钮3: the canvas as shown is saved as a JPEG on the desktop; the button says whether it
 * was. After a save the button's tooltip gives the file's full path, and lastSavedFile holds
 * it; a failed save leaves both as they were.
 */
void SavePicture(const Controls &c, QString &lastSavedFile);

/**
 * Drags the finished picture out of the window: exactly the capture copy would put on the
 * clipboard, offered as image/png and as the URL of a PNG file in the private drag folder.
 * out keeps the PNG and the file for the next drag of the same picture. Only a copy is
 * offered. Returns when the drag ends; an empty canvas starts no drag.
 */
void DragPictureOut(const Controls &c, DragOutPicture &out);

} // namespace mimora
