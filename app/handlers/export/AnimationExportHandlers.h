#pragma once

#include "export/animation/BackgroundExport.h"
#include "export/dragout/DragOutAnimation.h"
#include "export/dragout/DragOutFile.h"

#include <QPointer>
#include <QString>

class QProgressDialog;

namespace mimora {

struct Controls;
class EventRules;

/** What the exports beyond the buttons keep from one to the next, for the program's run. */
struct AnimationExports
{
    enum class Kind
    {
        SaveAs,
        SaveToDesktop,
        Copy
    };

    AnimationExports();

    BackgroundExport job;
    Kind running = Kind::SaveAs;
    QPointer<QProgressDialog> progress; // shown while the job runs, once it takes a while
    QString saveAsFolder;               // where "另存为..." went last; empty before the first
    DragOutFiles copiedFiles;           // the files of animations copied
    DragOutAnimation dragOut;           // the last animation dragged out
};

/**
 * "另存为..." and Ctrl+Shift+S: asks for a file (see AskSaveAsPath), starting in the folder used
 * last in this run (the desktop at first) with the name a save gets now, and writes the picture
 * as taken at the click, in the format the name's extension asks for (see SaveAs). An unknown
 * extension is refused with a message, and so is a save as while another export runs.
 */
void SavePictureAs(const Controls &c, AnimationExports &exports);

/**
 * "保存动图到桌面", and 保存到桌面 on an animation: the animation as a GIF on the desktop, never
 * replacing a file. title names the action in its progress and messages. Nothing for a still
 * picture; while another export runs, brings its progress up instead.
 */
void SaveAnimationToDesktop(const Controls &c, AnimationExports &exports,
                            const QString &title = QStringLiteral("保存动图到桌面"));

/**
 * "复制动图", and 复制图片 on an animation: the animation as a GIF onto the clipboard, as
 * image/gif, as the frame on screen in image/png and as the URL of a file in the private drag
 * folder (see ClipboardAnimation). Otherwise as SaveAnimationToDesktop.
 */
void CopyAnimation(const Controls &c, AnimationExports &exports,
                   const QString &title = QStringLiteral("复制动图"));

/**
 * Drags an animated canvas out as a GIF (see DragOutAnimation), returning when the drag ends;
 * false, starting nothing, when the canvas does not animate.
 */
bool DragAnimationOut(const Controls &c, AnimationExports &exports);

/**
 * Ctrl+Shift+S, and what the buttons and messages say as the exports run and end: progress
 * with a cancel once one takes longer than half a second; the save button's result and
 * tooltip, lastSavedFile, the copy button's result; a failed save's reason in a message, and
 * failures' reasons on standard error.
 */
void WireAnimationExports(const Controls &c, EventRules &rules, AnimationExports &exports,
                          QString &lastSavedFile);

} // namespace mimora
