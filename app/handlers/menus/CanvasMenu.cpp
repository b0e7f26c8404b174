#include "app/handlers/menus/CanvasMenu.h"

#include "app/ProgramGlobals.h"
#include "app/handlers/CanvasHandlers.h"
#include "app/handlers/HistoryWiring.h"
#include "app/handlers/OwnTemplateHandlers.h"
#include "app/handlers/PictureInput.h"
#include "app/handlers/captions/BandCaptionHandlers.h"
#include "app/handlers/captions/CaptionListHandlers.h"
#include "app/handlers/export/AnimationExportHandlers.h"
#include "app/handlers/export/ExportHandlers.h"
#include "app/handlers/export/PresetExportHandlers.h"
#include "app/handlers/menus/AnimationMenu.h"
#include "app/handlers/menus/RecentPicturesMenu.h"
#include "app/widgets/Controls.h"
#include "app/widgets/Notice.h"
#include "canvas/view/CanvasView.h"
#include "export/files/ShowInFileManager.h"
#include "history/FieldHistory.h"

#include <QDir>
#include <QMenu>
#include <QPointer>

namespace mimora {

namespace {

// The key is only shown: the window's own shortcut does the work, and a second binding of
// the same key would make both ambiguous.
void ShowKey(QAction *action, const QKeySequence &keys)
{
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WidgetShortcut);
    action->setShortcutVisibleInContextMenu(true);
}

// How big the picture looks, and the way back to its own pixels from any zoom.
void AddViewEntries(QMenu *menu, const Controls &c)
{
    menu->addSeparator();
    ShowKey(menu->addAction(QStringLiteral("适合窗口"), menu, [c] { FitView(c); }),
            QKeySequence(Qt::CTRL | Qt::Key_0));
    ShowKey(menu->addAction(QStringLiteral("实际像素"), menu, [c] { ShowActualPixels(c); }),
            QKeySequence(Qt::CTRL | Qt::Key_1));
    menu->addAction(QStringLiteral("原图大小"), menu, [c] { RestorePictureSize(c); })
        ->setEnabled(c.canvas->hasDecodedPicture());
}

// The buttons' work, also where a large picture leaves the buttons out of mind.
void AddExportEntries(QMenu *menu, const Controls &c, ExportQueue &exports,
                      AnimationExports &animationExports)
{
    menu->addSeparator();
    ShowKey(menu->addAction(
                QStringLiteral("复制图片"), menu,
                [c, &exports, &animationExports] { CopyPicture(c, exports, animationExports); }),
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    ShowKey(menu->addAction(
                QStringLiteral("保存到桌面"), menu,
                [c, &exports, &animationExports] { SavePicture(c, exports, animationExports); }),
            QKeySequence(Qt::CTRL | Qt::Key_S));
    ShowKey(menu->addAction(QStringLiteral("另存为..."), menu,
                            [c, &animationExports] { SavePictureAs(c, animationExports); }),
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    AddExportAsMenu(menu, c);
}

// An animation out whole, as a GIF, and its time edits; greyed for a still picture.
void AddAnimationEntries(QMenu *menu, const Controls &c, AnimationExports &exports)
{
    menu->addSeparator();
    const bool animated = c.canvas->frameCount() > 1;
    menu->addAction(QStringLiteral("保存动图到桌面"), menu,
                    [c, &exports] { SaveAnimationToDesktop(c, exports); })
        ->setEnabled(animated);
    menu->addAction(QStringLiteral("复制动图"), menu, [c, &exports] { CopyAnimation(c, exports); })
        ->setEnabled(animated);
    menu->addMenu(BuildAnimationMenu(c, menu));
}

// The captions' own section, after the entries above.
void AddCaptionEntries(QMenu *menu, const Controls &c)
{
    menu->addSeparator();
    ShowKey(menu->addAction(QStringLiteral("添加文字"), menu, [c] { AddCaption(c); }),
            QKeySequence(Qt::CTRL | Qt::Key_T));
    ShowKey(menu->addAction(QStringLiteral("经典上下文字"), menu, [c] { ApplyClassicLayout(c); }),
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
    AddBandCaptionEntries(menu, c);
}

// Named after the step, e.g. "撤销 拖动文字"; greyed with nothing to undo or redo.
void AddHistoryEntries(QMenu *menu, const Controls &c)
{
    FieldHistory &history = *c.history;
    // Typing since the box took the focus counts as a step from here.
    history.closeStep();
    menu->addSeparator();
    const auto entry = [](const QString &verb, const QString &step) {
        return step.isEmpty() ? verb : verb + QLatin1Char(' ') + step;
    };
    QAction *undo = menu->addAction(entry(QStringLiteral("撤销"), history.undoText()), menu,
                                    [c] { UndoFieldStep(c); });
    ShowKey(undo, QKeySequence(Qt::CTRL | Qt::Key_Z));
    undo->setEnabled(history.canUndo());
    QAction *redo = menu->addAction(entry(QStringLiteral("重做"), history.redoText()), menu,
                                    [c] { RedoFieldStep(c); });
    ShowKey(redo, QKeySequence(Qt::CTRL | Qt::Key_Y));
    redo->setEnabled(history.canRedo());
}

// The saved file in the file manager; where there is none, a message says where it is.
void ShowFolderOf(QWidget *window, const QString &saved)
{
    ShowInFileManager(saved, [window = QPointer<QWidget>(window)](const QString &folder) {
        if (window)
            ShowNotice(window, QStringLiteral("打开所在文件夹"),
                       QStringLiteral("找不到能打开文件夹的文件管理器。文件在“%1”。")
                           .arg(QDir::toNativeSeparators(folder)),
                       QMessageBox::Information);
    });
}

} // namespace

QMenu *BuildCanvasMenu(const Controls &c, const ProgramGlobals &globals, ExportQueue &exports,
                       QWidget *parent)
{
    auto *menu = new QMenu(parent);
    ShowKey(menu->addAction(QStringLiteral("打开图片..."), menu, [c] { OpenPicture(c); }),
            QKeySequence(Qt::CTRL | Qt::Key_O));
    QAction *paste = menu->addAction(QStringLiteral("粘贴图片"), menu, [c] { PastePicture(c); });
    ShowKey(paste, QKeySequence(Qt::CTRL | Qt::Key_V));
    // Off until the clipboard's owner has listed its types, which another program may take
    // its time over.
    paste->setEnabled(false);
    AskWhetherClipboardOffersPicture(paste, [paste](bool offers) { paste->setEnabled(offers); });
    menu->addMenu(BuildRecentPicturesMenu(c, menu));
    menu->addAction(QStringLiteral("添加为模板"), menu, [c] { AddAsTemplate(c); })
        ->setEnabled(CanAddAsTemplate(c));
    AddViewEntries(menu, c);
    const QString saved = globals.lastSavedFile;
    QAction *folder = menu->addAction(QStringLiteral("打开所在文件夹"), menu,
                                      [saved, window = c.window] { ShowFolderOf(window, saved); });
    folder->setEnabled(!saved.isEmpty());
    AddExportEntries(menu, c, exports, *globals.animationExports);
    AddAnimationEntries(menu, c, *globals.animationExports);
    AddCaptionEntries(menu, c);
    AddHistoryEntries(menu, c);
    return menu;
}

void PopUpCanvasMenu(const Controls &c, const ProgramGlobals &globals, ExportQueue &exports,
                     const QPoint &globalPos)
{
    QMenu *menu = BuildCanvasMenu(c, globals, exports, c.window);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

} // namespace mimora
