#include "export/clipboard/CopyImageToClipboard.h"

#include "export/clipboard/ClipboardPicture.h"
#include "export/still/CaptureFormat.h"
#include "export/still/ImageStripSource.h"

#include <QClipboard>
#include <QGuiApplication>

namespace mimora {

namespace {

bool Offer(QByteArray capture, QImage image)
{
    if (image.isNull())
        return false;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    auto *data = new ClipboardPicture(std::move(capture), std::move(image));
    clipboard->setMimeData(data); // the clipboard owns data from here on
    // The platform hands our own data back only while we hold the clipboard; on X11 it
    // stays with us until another program takes it, and goes to a clipboard manager at exit.
    return clipboard->mimeData() == data;
}

} // namespace

bool CopyImageToClipboard(const QByteArray &capture)
{
    QImage image = DecodeCapture(capture);
    return Offer(capture, std::move(image));
}

bool CopyImageToClipboard(const QImage &image)
{
    // The capture format is offered as BMP only for small pictures; a large one is not made.
    const qint64 bmpBytes = 54 + qint64((image.width() * 3 + 3) & ~3) * image.height();
    QByteArray capture;
    if (!image.isNull() && bmpBytes <= ClipboardPicture::kMaxBmpBytes) {
        ImageStripSource source(image);
        capture = EncodeCapture(source);
    }
    return Offer(std::move(capture), image);
}

} // namespace mimora
