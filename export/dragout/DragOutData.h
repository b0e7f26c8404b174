#pragma once

#include <QMimeData>

#include <functional>

namespace mimora {

/**
 * Data for a QDrag that carries a picture out: its bytes under one type (e.g. "image/png") and
 * "text/uri-list", a file holding them. Neither is made until a receiver asks for it, so the
 * drag starts at once; the functions are called then, on the GUI thread.
 */
class DragOutData : public QMimeData
{
public:
    DragOutData(QString type, std::function<QByteArray()> bytes, std::function<QString()> file);

    QStringList formats() const override;

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    QString m_type;
    std::function<QByteArray()> m_bytes;
    std::function<QString()> m_file;
};

} // namespace mimora
