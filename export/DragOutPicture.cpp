#include "export/DragOutPicture.h"

#include "export/CaptureFormat.h"
#include "export/EncodePng.h"

#include <QMimeData>
#include <QThreadPool>
#include <QUrl>

#include <memory>

namespace mimora {

namespace {

/** Answers for a DragOutPicture: the encoding is waited for only when a receiver asks. */
class DragOutData : public QMimeData
{
public:
    explicit DragOutData(DragOutPicture *picture) : m_picture(picture) {}

    QStringList formats() const override
    {
        return {QStringLiteral("image/png"), QStringLiteral("text/uri-list")};
    }

    bool hasFormat(const QString &mimeType) const override { return formats().contains(mimeType); }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override
    {
        if (mimeType == QLatin1String("image/png"))
            return m_picture->png();
        if (mimeType != QLatin1String("text/uri-list"))
            return {};
        const QString file = m_picture->file();
        if (file.isEmpty())
            return {};
        const QUrl url = QUrl::fromLocalFile(file);
        if (type.id() == QMetaType::QVariantList || type.id() == QMetaType::QUrl)
            return QVariantList{url};
        return url.toEncoded() + "\r\n";
    }

private:
    DragOutPicture *m_picture;
};

} // namespace

DragOutPicture::DragOutPicture(QString folder) : m_files(std::move(folder)) {}

bool DragOutPicture::prepare(const QByteArray &capture, const QDateTime &when)
{
    // The same pixels as last time: their PNG and file are already there.
    if (m_png.valid() && capture == m_capture)
        return true;
    const QImage picture = DecodeCapture(capture);
    if (picture.isNull())
        return false;
    m_capture = capture;
    m_picture = picture;
    m_when = when;
    m_file.clear();
    // The task holds its own reference to the pixels, which nobody writes to any more, and
    // its own promise: a new picture never waits for the old one's encoding.
    auto promise = std::make_shared<std::promise<QByteArray>>();
    m_png = promise->get_future().share();
    QThreadPool::globalInstance()->start(
        [promise, picture] { promise->set_value(EncodePngQuickly(picture)); });
    return true;
}

QByteArray DragOutPicture::png() const
{
    return m_png.valid() ? m_png.get() : QByteArray();
}

QString DragOutPicture::file()
{
    if (m_file.isEmpty() || !m_files.holds(m_file))
        m_file = m_files.write(png(), m_when);
    return m_file;
}

QMimeData *DragOutPicture::offer()
{
    return new DragOutData(this);
}

} // namespace mimora
