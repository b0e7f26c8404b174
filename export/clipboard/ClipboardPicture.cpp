/*
 * Serves a picture on the clipboard on request. formats() lists the mark, PNG and, for a capture
 * that is small enough, BMP; retrieveData() answers from the stored capture, the decoded image, or
 * a PNG made at the first request.
 */
#include "export/clipboard/ClipboardPicture.h"

#include "export/clipboard/ClipboardMark.h"
#include "export/still/EncodePng.h"

namespace mimora {

ClipboardPicture::ClipboardPicture(QByteArray capture, QImage image)
    : m_capture(std::move(capture)), m_image(std::move(image))
{}

bool ClipboardPicture::offersBmp() const
{
    // An empty capture never offers BMP; exactly 4 MiB still does.
    return !m_capture.isEmpty() && m_capture.size() <= kMaxBmpBytes;
}

QStringList ClipboardPicture::formats() const
{
    // Not "application/x-qt-image": Qt would add every format it can write to what is offered.
    QStringList offered = {kClipboardMark, QStringLiteral("image/png")};
    if (offersBmp())
        offered.append(QStringLiteral("image/bmp"));
    return offered;
}

QVariant ClipboardPicture::retrieveData(const QString &mimeType, QMetaType) const
{
    if (mimeType == QLatin1String("image/png")) {
        // Kept in the mutable m_png; an empty result is encoded again at the next request.
        if (m_png.isEmpty())
            m_png = EncodePngQuickly(m_image);
        return m_png;
    }
    if (mimeType == QLatin1String("image/bmp") && offersBmp())
        return m_capture;
    // Not listed in formats(), but answered so that imageData() returns the image.
    if (mimeType == QLatin1String("application/x-qt-image"))
        return m_image;
    if (mimeType == kClipboardMark)
        return ClipboardMarkData();
    return {};
}

} // namespace mimora
