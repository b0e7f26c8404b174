/*
 * Builds the clipboard data for a copied animation from bytes that are already encoded. The mark
 * goes first, and the PNG and the file URL are added only when they are given.
 */
#include "export/clipboard/ClipboardAnimation.h"

#include "export/clipboard/ClipboardMark.h"

#include <QMimeData>
#include <QUrl>

namespace mimora {

QMimeData *ClipboardAnimation(const QByteArray &gif, const QByteArray &shownPng,
                              const QString &file)
{
    // QMimeData offers its formats in the order they were set.
    auto *data = new QMimeData;
    data->setData(kClipboardMark, ClipboardMarkData());
    data->setData(QStringLiteral("image/gif"), gif);
    if (!shownPng.isEmpty())
        data->setData(QStringLiteral("image/png"), shownPng);
    // setUrls offers the file as text/uri-list.
    if (!file.isEmpty())
        data->setUrls({QUrl::fromLocalFile(file)});
    return data;
}

} // namespace mimora
