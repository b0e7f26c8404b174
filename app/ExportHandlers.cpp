/*
 * Export handlers behind copy, save and drag-out. Copy and drag capture the canvas and the caption
 * widgets at the canvas's current width and height. Save instead streams strips through
 * WidgetStripSource into SaveToFolder. Copy and save report their outcome in their button's text.
 */
#include "app/ExportHandlers.h"

#include "app/Controls.h"
#include "canvas/CanvasView.h"
#include "caption/CaptionStack.h"
#include "export/CaptureCanvas.h"
#include "export/CaptureFormat.h"
#include "export/CopyImageToClipboard.h"
#include "export/DesktopFolderPath.h"
#include "export/DragOutFile.h"
#include "export/EncodePng.h"
#include "export/SaveToFolder.h"
#include "export/WidgetStripSource.h"

#include <QDateTime>
#include <QDir>
#include <QDrag>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include <cstdio>

namespace mimora {

void CopyPicture(const Controls &c)
{
    // The captured bytes go straight to the clipboard, and the button text shows whether that
    // worked.
    const QByteArray capture =
        CaptureCanvas(c.canvas, c.captionViews->widgets(), c.canvas->width(), c.canvas->height());
    const bool copied = CopyImageToClipboard(capture);
    c.copyButton->setText(copied ? QStringLiteral("复制成功!!") : QStringLiteral("复制失败!!"));
}

void SavePicture(const Controls &c, QString &lastSavedFile)
{
    // The folder and the time are read here and passed in, not looked up inside SaveToFolder.
    const QString folder = DesktopFolderPath();
    const QDateTime when = QDateTime::currentDateTime();
    // Streamed from the widgets strip by strip: a huge canvas never exists whole in memory.
    WidgetStripSource picture(c.canvas, c.captionViews->widgets());
    const SaveResult saved = SaveToFolder(picture, folder, when);
    // The detailed error goes only to standard error; the button just says that the save failed.
    if (!saved.ok)
        std::fprintf(stderr, "mimora: 保存失败: %s\n", qUtf8Printable(saved.error));
    c.saveButton->setText(saved.ok ? QStringLiteral("保存成功!!") : QStringLiteral("保存失败!!"));
    // Only a success updates lastSavedFile and the tooltip, so a failure leaves the previous path
    // in place.
    if (saved.ok) {
        lastSavedFile = saved.filePath;
        // Native separators make the tooltip show the path the way the platform writes it.
        c.saveButton->setToolTip(QDir::toNativeSeparators(saved.filePath));
    }
}

namespace {

// The pointer carries a small picture of what is dragged, not a full-size copy.
constexpr int kDragPreviewSide = 128;

} // namespace

void DragPictureOut(const Controls &c)
{
    const QImage picture = DecodeCapture(
        CaptureCanvas(c.canvas, c.captionViews->widgets(), c.canvas->width(), c.canvas->height()));
    const QByteArray png = EncodePng(picture);
    // An empty PNG returns before any drag object is created.
    if (png.isEmpty())
        return;
    auto *offer = new QMimeData;
    offer->setData(QStringLiteral("image/png"), png);
    const QString file = WriteDragOutFile(DragOutFolder(), png, QDateTime::currentDateTime());
    // When no file could be written, the path is empty and the drag offers only the image/png
    // bytes.
    if (!file.isEmpty())
        offer->setUrls({QUrl::fromLocalFile(file)});

    auto *drag = new QDrag(c.canvas);
    drag->setMimeData(offer); // the drag owns offer, and is deleted when it ends
    const QSize preview(kDragPreviewSide, kDragPreviewSide);
    // The preview is scaled only when a side exceeds 128, keeping the aspect ratio: 1024×512
    // becomes 128×64, while 100×50 is used as it is.
    drag->setPixmap(QPixmap::fromImage(
        picture.width() > preview.width() || picture.height() > preview.height()
            ? picture.scaled(preview, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            : picture));
    // exec blocks until the drop or the cancel; copy is both the only action offered and the
    // default.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

} // namespace mimora
