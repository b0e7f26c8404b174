#include "app/ExportHandlers.h"

#include "app/Controls.h"
#include "canvas/CanvasView.h"
#include "caption/CaptionLabel.h"
#include "export/CaptureCanvas.h"
#include "export/CopyImageToClipboard.h"
#include "export/DesktopFolderPath.h"
#include "export/DragOutPicture.h"
#include "export/SaveToFolder.h"
#include "export/WidgetStripSource.h"

#include <QDateTime>
#include <QDir>
#include <QDrag>
#include <QPushButton>

#include <cstdio>

namespace mimora {

void CopyPicture(const Controls &c)
{
    const QByteArray capture =
        CaptureCanvas(c.canvas, c.caption, c.canvas->width(), c.canvas->height());
    const bool copied = CopyImageToClipboard(capture);
    c.copyButton->setText(copied ? QStringLiteral("复制成功!!") : QStringLiteral("复制失败!!"));
}

void SavePicture(const Controls &c, QString &lastSavedFile)
{
    const QString folder = DesktopFolderPath();
    const QDateTime when = QDateTime::currentDateTime();
    // Streamed from the widgets strip by strip: a huge canvas never exists whole in memory.
    WidgetStripSource picture(c.canvas, c.caption);
    const SaveResult saved = SaveToFolder(picture, folder, when);
    if (!saved.ok)
        std::fprintf(stderr, "mimora: 保存失败: %s\n", qUtf8Printable(saved.error));
    c.saveButton->setText(saved.ok ? QStringLiteral("保存成功!!") : QStringLiteral("保存失败!!"));
    if (saved.ok) {
        lastSavedFile = saved.filePath;
        c.saveButton->setToolTip(QDir::toNativeSeparators(saved.filePath));
    }
}

namespace {

// The pointer carries a small picture of what is dragged, not a full-size copy.
constexpr int kDragPreviewSide = 128;

} // namespace

void DragPictureOut(const Controls &c, DragOutPicture &out)
{
    if (!out.prepare(CaptureCanvas(c.canvas, c.caption, c.canvas->width(), c.canvas->height()),
                     QDateTime::currentDateTime()))
        return;
    auto *drag = new QDrag(c.canvas);
    drag->setMimeData(out.offer()); // the drag owns the offer, and is deleted when it ends
    drag->setPixmap(QPixmap::fromImage(out.preview(kDragPreviewSide)));
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

} // namespace mimora
