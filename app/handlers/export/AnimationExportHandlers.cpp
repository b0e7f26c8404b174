/*
 * Runs the animated exports (save as, save a GIF to the desktop, copy a GIF) one at a time through
 * the single BackgroundExport held in AnimationExports, and drags animations out. Each action
 * snapshots the canvas together with the caption widgets at the click and hands the work to Start.
 * Start launches the job, records which kind is running, relabels the matching button and creates
 * a delayed progress window. WireAnimationExports connects the job's progress and finish signals.
 * Its handlers read the recorded kind to decide which button to relabel and whether ShowSaved or
 * ShowCopied reports the result, so that kind must stay unchanged until the job finishes.
 */
#include "app/handlers/export/AnimationExportHandlers.h"

#include "app/EventRules.h"
#include "app/TestHooks.h"
#include "app/handlers/KeyboardShortcuts.h"
#include "app/handlers/export/SaveAsDialog.h"
#include "app/widgets/Controls.h"
#include "app/widgets/Notice.h"
#include "canvas/view/CanvasView.h"
#include "canvas/view/FieldView.h"
#include "caption/CaptionStack.h"
#include "export/clipboard/ClipboardAnimation.h"
#include "export/files/DateTimeText.h"
#include "export/files/DesktopFolderPath.h"

#include <QClipboard>
#include <QDir>
#include <QDrag>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QShortcut>

#include <cstdio>

namespace mimora {

namespace {

// Work quicker than this shows no progress at all.
constexpr int kProgressAfterMs = 500;
// The pointer carries a small picture of what is dragged, not a full-size copy.
constexpr int kDragPreviewSide = 128;

// The caption widgets are passed in so the exported frames include the captions as they are drawn.
AnimationSnapshot Snapshot(const Controls &c)
{
    return TakeAnimationSnapshot(*c.canvas, c.captionViews->widgets());
}

void Tell(const Controls &c, const QString &title, const QString &text)
{
    ShowNotice(c.window, title, text);
}

// The progress window is titled by the action, as is every message it may end with.
void Start(const Controls &c, AnimationExports &exports, AnimationExports::Kind kind,
           const QString &title, BackgroundExport::Work work)
{
    // A copy is dropped when the program exits, while a save is allowed to finish.
    const auto onExit = kind == AnimationExports::Kind::Copy ? BackgroundExport::OnExit::Cancel
                                                             : BackgroundExport::OnExit::Finish;
    // start refuses while another job runs; the refused action then only brings the running job's
    // window forward.
    if (!exports.job.start(std::move(work), onExit)) {
        // One at a time: the window of the one running is brought up, where it is shown yet.
        if (exports.progress && exports.progress->isVisible()) {
            exports.progress->raise();
            exports.progress->activateWindow();
        }
        return;
    }
    // Set only after a successful start, so a refused action never changes how the running job's
    // result is reported.
    exports.running = kind;
    if (kind == AnimationExports::Kind::Copy)
        c.copyButton->setText(QStringLiteral("复制中…"));
    else
        c.saveButton->setText(QStringLiteral("保存中…"));
    // Shown only once the work has taken half a second; the window stays usable meanwhile.
    auto *progress =
        new QProgressDialog(title + QStringLiteral("…"), QStringLiteral("取消"), 0, 0, c.window);
    progress->setWindowTitle(title);
    progress->setWindowModality(Qt::NonModal);
    // With auto close and auto reset off, the window does not close or reset when the value
    // reaches the maximum; the finished handler removes it.
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setMinimumDuration(kProgressAfterMs);
    // Quitting closes every window, this one too: only its 取消 while the program's window is
    // up cancels, so that Esc finishes the saves asked for before the program ends.
    QObject::connect(progress, &QProgressDialog::canceled, &exports.job, [c, &exports] {
        if (c.window->isVisible())
            exports.job.cancel();
    });
    // Any earlier window has already been scheduled for deletion by the finished handler.
    exports.progress = progress;
}

void ShowSaved(const Controls &c, const FileExportResult &result, QString &lastSavedFile)
{
    // A cancelled save only restores the button's normal label.
    if (result.cancelled) {
        c.saveButton->setText(QStringLiteral("保存到桌面"));
        return;
    }
    if (!result.saved.ok) {
        std::fprintf(stderr, "mimora: 保存失败: %s\n", qUtf8Printable(result.saved.error));
        c.saveButton->setText(QStringLiteral("保存失败!!"));
        Tell(c, QStringLiteral("保存失败"), SaveFailureText(result.saved));
        return;
    }
    c.saveButton->setText(QStringLiteral("保存成功!!"));
    lastSavedFile = result.saved.filePath;
    c.saveButton->setToolTip(QDir::toNativeSeparators(result.saved.filePath));
    // framesWritten counts the frames saved, so the unreadable frame is the next one: with 12
    // frames written, frame 13 is reported and 12 are kept.
    if (result.partial) {
        std::fprintf(stderr, "mimora: %s: frame %d could not be decoded\n",
                     qUtf8Printable(result.saved.filePath), result.framesWritten + 1);
        Tell(c, QStringLiteral("保存"),
             QStringLiteral("第 %1 帧无法读取，只保存了前 %2 帧。")
                 .arg(result.framesWritten + 1)
                 .arg(result.framesWritten));
    }
}

void ShowCopied(const Controls &c, AnimationExports &exports, const FileExportResult &result)
{
    if (result.cancelled) {
        c.copyButton->setText(QStringLiteral("复制图片"));
        return;
    }
    bool ok = false;
    if (result.saved.ok) {
        // The GIF is written to a file named from the current time in the drag-out folder, and
        // that file's path goes on the clipboard alongside the data.
        const QString file = exports.copiedFiles.write(result.bytes, QDateTime::currentDateTime(),
                                                       QStringLiteral(".gif"));
        QMimeData *data = ClipboardAnimation(result.bytes, result.shownPng, file);
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->setMimeData(data); // the clipboard owns data from here on
        // Counted as a success only if the clipboard still holds this data after being set.
        ok = clipboard->mimeData() == data;
    } else {
        std::fprintf(stderr, "mimora: 复制失败: %s\n", qUtf8Printable(result.saved.error));
    }
    c.copyButton->setText(ok ? QStringLiteral("复制成功!!") : QStringLiteral("复制失败!!"));
}

} // namespace

// Copied files and dragged files share the same drag-out folder.
AnimationExports::AnimationExports()
    : copiedFiles(DragOutFolderPath()), dragOut(DragOutFolderPath())
{}

void SavePictureAs(const Controls &c, AnimationExports &exports)
{
    // Checked before the dialog opens, so the user is not asked for a path that could not be used
    // yet.
    if (exports.job.isBusy()) {
        Tell(c, QStringLiteral("另存为"),
             QStringLiteral("正在保存或复制另一张图片：请等它完成，或取消它，再另存为。"));
        return;
    }
    // The picture as it is at the click, whatever happens while the dialog is open.
    AnimationSnapshot snapshot = Snapshot(c);
    const QString folder =
        exports.saveAsFolder.isEmpty() ? DesktopFolderPath() : exports.saveAsFolder;
    const QString path = AskSaveAsPath(c.window, folder, DateTimeText(QDateTime::currentDateTime()),
                                       snapshot.isAnimated());
    if (path.isEmpty())
        return;
    // The folder is remembered even when the extension is then refused, so the next dialog opens
    // there.
    exports.saveAsFolder = QFileInfo(path).absolutePath();
    const std::optional<SaveFormat> format = SaveFormatOf(path);
    if (!format) {
        Tell(c, QStringLiteral("无法保存"),
             QStringLiteral("无法保存为“%1”：请用 .gif、.webp、.png、.jpg 或 .jpeg 结尾的文件名。")
                 .arg(QFileInfo(path).fileName()));
        return;
    }
    // The format and path are captured with the snapshot, so the work runs on them alone.
    Start(c, exports, AnimationExports::Kind::SaveAs, QStringLiteral("另存为"),
          [snapshot = std::move(snapshot), path, format = *format](
              AnimationExportControl &control) { return SaveAs(snapshot, path, format, control); });
}

void SaveAnimationToDesktop(const Controls &c, AnimationExports &exports, const QString &title)
{
    AnimationSnapshot snapshot = Snapshot(c);
    if (!snapshot.isAnimated())
        return;
    Start(c, exports, AnimationExports::Kind::SaveToDesktop, title,
          [snapshot = std::move(snapshot), folder = DesktopFolderPath(),
           when = QDateTime::currentDateTime()](AnimationExportControl &control) {
              return SaveGifToFolder(snapshot, folder, when, control);
          });
}

void CopyAnimation(const Controls &c, AnimationExports &exports, const QString &title)
{
    AnimationSnapshot snapshot = Snapshot(c);
    if (!snapshot.isAnimated())
        return;
    Start(c, exports, AnimationExports::Kind::Copy, title,
          [snapshot = std::move(snapshot)](AnimationExportControl &control) {
              return EncodeGif(snapshot, control);
          });
}

bool DragAnimationOut(const Controls &c, AnimationExports &exports)
{
    // false lets the caller handle a drag of a still picture in another way.
    if (c.canvas->frameCount() <= 1)
        return false;
    // When preparing fails, no drag starts, but true is still returned, so the caller does not
    // start another drag.
    if (!exports.dragOut.prepare(Snapshot(c), QDateTime::currentDateTime()))
        return true;
    // From the field, a widget of the window: the canvas lives in the field's scene.
    auto *drag = new QDrag(c.field);
    drag->setMimeData(exports.dragOut.offer()); // the drag owns the offer
    const QImage preview = exports.dragOut.preview(kDragPreviewSide);
    // A null preview leaves the drag without a picture under the pointer.
    if (!preview.isNull())
        drag->setPixmap(QPixmap::fromImage(preview));
    // Blocks until the drag ends.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
    c.field->forgetPress(); // the release ended the drag, not the press on the canvas
    return true;
}

void WireAnimationExports(const Controls &c, EventRules &rules, AnimationExports &exports,
                          QString &lastSavedFile)
{
    rules.bind(AddWindowShortcut(c.window, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)),
               &QShortcut::activated, [c, &exports] { SavePictureAs(c, exports); });
    QObject::connect(&exports.job, &BackgroundExport::progressed, c.window,
                     [c, &exports](int done, int total) {
                         // done 3 of total 12 gives 25%; a total of 0 gives 0 rather than dividing
                         // by zero.
                         const int percent = total > 0 ? 100 * done / total : 0;
                         TellTestHarness(QStringLiteral("progress %1/%2").arg(done).arg(total));
                         if (exports.running == AnimationExports::Kind::Copy)
                             c.copyButton->setText(QStringLiteral("复制中… %1%").arg(percent));
                         else
                             c.saveButton->setText(QStringLiteral("保存中… %1%").arg(percent));
                         // Before the window exists, or after it is gone, only the button shows
                         // progress.
                         if (!exports.progress)
                             return;
                         exports.progress->setMaximum(total);
                         exports.progress->setValue(done);
                     });
    QObject::connect(&exports.job, &BackgroundExport::finished, c.window,
                     [c, &exports, &lastSavedFile](const FileExportResult &result) {
                         // Gone from the screen at once, before any message it ends with.
                         if (exports.progress) {
                             exports.progress->hide();
                             exports.progress->deleteLater();
                         }
                         // The kind recorded by Start decides which button reports this result.
                         if (exports.running == AnimationExports::Kind::Copy)
                             ShowCopied(c, exports, result);
                         else
                             ShowSaved(c, result, lastSavedFile);
                     });
}

} // namespace mimora
