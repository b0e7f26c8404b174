/*
 * Offers one data type and a file URL in a drag. Each request calls the stored functions, so bytes
 * or a file are produced only when a receiver asks for them.
 */
#include "export/dragout/DragOutData.h"

#include <QUrl>

namespace mimora {

DragOutData::DragOutData(QString type, std::function<QByteArray()> bytes,
                         std::function<QString()> file)
    : m_type(std::move(type)), m_bytes(std::move(bytes)), m_file(std::move(file))
{}

QStringList DragOutData::formats() const
{
    return {m_type, QStringLiteral("text/uri-list")};
}

QVariant DragOutData::retrieveData(const QString &mimeType, QMetaType type) const
{
    if (mimeType == m_type)
        return m_bytes();
    if (mimeType != QLatin1String("text/uri-list"))
        return {};
    const QString file = m_file();
    if (file.isEmpty())
        return {};
    const QUrl url = QUrl::fromLocalFile(file);
    // QMimeData::urls() asks with a list type; any other request gets the text/uri-list form, each
    // URL ended by CRLF.
    if (type.id() == QMetaType::QVariantList || type.id() == QMetaType::QUrl)
        return QVariantList{url};
    return url.toEncoded() + "\r\n";
}

} // namespace mimora
