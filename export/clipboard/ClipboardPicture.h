#pragma once

#include <QByteArray>
#include <QImage>
#include <QMimeData>

namespace mimora {

/**
 * A picture on the clipboard as other programs take it: as PNG, made once when first asked
 * for, and as BMP (the capture itself) where that is at most kMaxBmpBytes. A clipboard manager
 * asks for every format offered, when the picture is copied or at exit; left to Qt, an image is
 * offered in a dozen formats and encoded anew for every request, which for a large picture
 * takes minutes, and an uncompressed format of a large picture takes the manager longer to
 * fetch than an exit may wait. A small mark, "application/x-mimora-copy", is offered first.
 * imageData() gives the picture as an image, for this program.
 */
class ClipboardPicture : public QMimeData
{
    Q_OBJECT
public:
    /**
     * capture: see CaptureFormat.h, or empty where no BMP is to be offered; image: the same
     * picture decoded (DecodeCapture).
     */
    ClipboardPicture(QByteArray capture, QImage image);

    /** Largest BMP offered: about 1180 × 1180 pixels, fetched by a manager in well under 1 s. */
    static constexpr qsizetype kMaxBmpBytes = qsizetype(4) << 20;

    QStringList formats() const override;

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    bool offersBmp() const;

    QByteArray m_capture;
    QImage m_image;
    mutable QByteArray m_png; // made when first asked for
};

} // namespace mimora
