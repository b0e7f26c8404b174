#include "export/clipboard/ClipboardPicture.h"

#include "export/still/EncodePng.h"

namespace mimora {

ClipboardPicture::ClipboardPicture(QByteArray capture, QImage image)
    : m_capture(std::move(capture)), m_image(std::move(image))
{}

namespace {

// xfce4-clipman keeps a copy of every format offered and gives all back when the program
// exits, all but the first one listed: a small mark of ours goes first, so the picture stays.
constexpr QLatin1StringView kMark("application/x-mimora-copy");

} // namespace

bool ClipboardPicture::offersBmp() const
{
    return !m_capture.isEmpty() && m_capture.size() <= kMaxBmpBytes;
}

QStringList ClipboardPicture::formats() const
{
    // Not "application/x-qt-image": Qt would add every format it can write to what is offered.
    QStringList offered = {kMark, QStringLiteral("image/png")};
    if (offersBmp())
        offered.append(QStringLiteral("image/bmp"));
    return offered;
}

QVariant ClipboardPicture::retrieveData(const QString &mimeType, QMetaType) const
{
    if (mimeType == QLatin1String("image/png")) {
        if (m_png.isEmpty())
            m_png = EncodePngQuickly(m_image);
        return m_png;
    }
    if (mimeType == QLatin1String("image/bmp") && offersBmp())
        return m_capture;
    if (mimeType == QLatin1String("application/x-qt-image"))
        return m_image;
    if (mimeType == kMark)
        return QByteArray("Mimora");
    return {};
}

} // namespace mimora
