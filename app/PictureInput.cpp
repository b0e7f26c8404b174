#include "app/PictureInput.h"

#include "app/CanvasHandlers.h"
#include "app/Controls.h"
#include "canvas/DropRules.h"
#include "canvas/decode/DroppedFile.h"
#include "canvas/decode/PictureFormat.h"
#include "export/EncodePng.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QStandardPaths>

namespace mimora {

namespace {

QString StartFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return !pictures.isEmpty() && QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
}

} // namespace

bool OffersPicture(const QMimeData *offer)
{
    return offer && ((offer->hasUrls() && !LocalFilePaths(offer->urls()).isEmpty()) ||
                     !OfferedPictureFormats(offer->formats()).isEmpty() || offer->hasImage());
}

bool LoadOfferedPicture(const Controls &c, const QMimeData *offer)
{
    if (!offer)
        return false;
    if (offer->hasUrls() && LoadDroppedPhoto(c, LocalFilePaths(offer->urls())))
        return true;
    for (const QString &format : OfferedPictureFormats(offer->formats())) {
        // The same size limit as a dropped file; the decoder checks it again.
        const QByteArray data = offer->data(format);
        if (data.size() <= kMaxDroppedFileBytes && LoadPhotoData(c, data))
            return true;
    }
    // This program's own copy is held as an image, not as file bytes: it goes in as PNG, so
    // the canvas keeps bytes like any other picture and the decoder's limits apply.
    if (offer->hasImage()) {
        const QByteArray png = EncodePng(qvariant_cast<QImage>(offer->imageData()));
        return !png.isEmpty() && LoadPhotoData(c, png);
    }
    return false;
}

void PastePicture(const Controls &c)
{
    if (const QClipboard *clipboard = QGuiApplication::clipboard())
        LoadOfferedPicture(c, clipboard->mimeData());
}

void OpenPicture(const Controls &c)
{
    // The static dialog is the platform's own where there is one (the desktop portal).
    const QString path =
        QFileDialog::getOpenFileName(c.window, QStringLiteral("打开图片"), StartFolder(),
                                     QStringLiteral("图片 (%1);;所有文件 (*)")
                                         .arg(PictureNamePatterns().join(QLatin1Char(' '))));
    if (!path.isEmpty())
        LoadDroppedPhoto(c, {path});
}

} // namespace mimora
