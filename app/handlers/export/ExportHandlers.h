#pragma once

#include <QString>

namespace mimora {

struct AnimationExports;
struct Controls;
class DragOutPicture;
class ExportQueue;

/**
 * 按钮1: the canvas as shown now goes onto the clipboard, captured off the GUI thread; the
 * button says "复制中…" with its progress, then whether it did (see WireExportResults). An
 * animation goes as 复制动图 puts it (see CopyAnimation).
 */
void CopyPicture(const Controls &c, ExportQueue &exports, AnimationExports &animations);

/**
 * 按钮3: the canvas as shown now is saved as a JPEG on the desktop, named for this moment and
 * written off the GUI thread; the button says "保存中…" with its progress, then whether it
 * was (see WireExportResults). An animation is saved as 保存动图到桌面 saves it, a GIF (see
 * SaveAnimationToDesktop).
 */
void SavePicture(const Controls &c, ExportQueue &exports, AnimationExports &animations);

/**
 * What the buttons say as copies and saves run and end. After a save the save button's
 * tooltip gives the file's full path, and lastSavedFile holds it; a failed save leaves both as
 * they were and says where and why in a message beside the window (in words a person
 * understands) and on standard error (for the log).
 */
void WireExportResults(const Controls &c, ExportQueue &exports, QString &lastSavedFile);

/**
 * Drags the finished picture out of the window: exactly the capture copy would put on the
 * clipboard, offered as image/png and as the URL of a PNG file in the private drag folder.
 * The drag starts at once at any size: the picture is painted and encoded on another thread,
 * which a receiver waits for only when it asks for the data. out keeps the PNG and the file
 * for the next drag of the same picture. Only a copy is offered. Returns when the drag ends;
 * an empty canvas starts no drag.
 */
void DragPictureOut(const Controls &c, DragOutPicture &out);

} // namespace mimora
