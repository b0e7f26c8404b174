#include "app/handlers/export/ExportHandlers.h"

#include "app/TestHooks.h"
#include "app/handlers/export/AnimationExportHandlers.h"
#include "app/widgets/Controls.h"
#include "app/widgets/Notice.h"
#include "canvas/view/CanvasView.h"
#include "canvas/view/FieldView.h"
#include "caption/CaptionStack.h"
#include "export/ExportQueue.h"
#include "export/dragout/DragOutPicture.h"
#include "export/dragout/SnapshotPreview.h"
#include "export/files/DesktopFolderPath.h"
#include "export/files/SaveToFolder.h"
#include "export/still/PictureSnapshot.h"

#include <QDateTime>
#include <QDir>
#include <QDrag>
#include <QPushButton>

#include <cstdio>

namespace mimora {

void CopyPicture(const Controls &c, ExportQueue &exports, AnimationExports &animations)
{
    // What moves on screen goes out moving.
    if (c.canvas->frameCount() > 1) {
        CopyAnimation(c, animations, QStringLiteral("复制图片"));
        return;
    }
    c.copyButton->setText(QStringLiteral("复制中…"));
    exports.copy(TakeSnapshot(*c.canvas, c.captionViews->widgets()));
}

void SavePicture(const Controls &c, ExportQueue &exports, AnimationExports &animations)
{
    if (c.canvas->frameCount() > 1) {
        SaveAnimationToDesktop(c, animations, QStringLiteral("保存到桌面"));
        return;
    }
    c.saveButton->setText(QStringLiteral("保存中…"));
    exports.save(TakeSnapshot(*c.canvas, c.captionViews->widgets()), DesktopFolderPath(),
                 QDateTime::currentDateTime());
}

void WireExportResults(const Controls &c, ExportQueue &exports, QString &lastSavedFile)
{
    using Kind = ExportQueue::Kind;
    QObject::connect(&exports, &ExportQueue::progressed, c.window, [c](Kind kind, int percent) {
        TellTestHarness(QStringLiteral("progress %1/100").arg(percent));
        if (kind == Kind::Save)
            c.saveButton->setText(QStringLiteral("保存中… %1%").arg(percent));
        else
            c.copyButton->setText(QStringLiteral("复制中… %1%").arg(percent));
    });
    QObject::connect(&exports, &ExportQueue::copied, c.window, [c](bool ok) {
        c.copyButton->setText(ok ? QStringLiteral("复制成功!!") : QStringLiteral("复制失败!!"));
    });
    QObject::connect(
        &exports, &ExportQueue::saved, c.window, [c, &lastSavedFile](const SaveResult &saved) {
            if (!saved.ok)
                std::fprintf(stderr, "mimora: 保存失败: %s\n", qUtf8Printable(saved.error));
            c.saveButton->setText(saved.ok ? QStringLiteral("保存成功!!")
                                           : QStringLiteral("保存失败!!"));
            TellTestHarness(QStringLiteral("saved"));
            if (!saved.ok) {
                ShowNotice(c.window, QStringLiteral("保存失败"), SaveFailureText(saved));
                return;
            }
            lastSavedFile = saved.filePath;
            c.saveButton->setToolTip(QDir::toNativeSeparators(saved.filePath));
        });
}

namespace {

// The pointer carries a small picture of what is dragged, not a full-size copy.
constexpr int kDragPreviewSide = 128;

} // namespace

void DragPictureOut(const Controls &c, DragOutPicture &out)
{
    // Everything here is cheap at any size: the snapshot shares the pixels, the preview
    // samples them, and the picture is painted and encoded on another thread.
    PictureSnapshot snapshot = TakeSnapshot(*c.canvas, c.captionViews->widgets());
    const QImage preview = SnapshotPreview(snapshot, kDragPreviewSide);
    if (!out.prepare(std::move(snapshot), QDateTime::currentDateTime()))
        return;
    // From the field, a widget of the window: the canvas lives in the field's scene.
    auto *drag = new QDrag(c.field);
    drag->setMimeData(out.offer()); // the drag owns the offer, and is deleted when it ends
    drag->setPixmap(QPixmap::fromImage(preview));
    drag->exec(Qt::CopyAction, Qt::CopyAction);
    c.field->forgetPress(); // the release ended the drag, not the press on the canvas
}

} // namespace mimora
