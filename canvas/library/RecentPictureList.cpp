/*
 * Keeps the recent list as plain data: one function moves a path to the front within
 * kMaxRecentPictures, one stores the list as JSON under "recent", and one reads such bytes back,
 * filtering them.
 */
#include "canvas/library/RecentPictureList.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace mimora {

QStringList WithRecentPicture(QStringList list, const QString &path)
{
    // Dropping earlier copies keeps each path once: [b, a, c] with a becomes [a, b, c].
    list.removeAll(path);
    list.prepend(path);
    while (list.size() > kMaxRecentPictures)
        list.removeLast();
    return list;
}

QByteArray WriteRecentPictures(const QStringList &paths)
{
    const QJsonObject root{{QStringLiteral("recent"), QJsonArray::fromStringList(paths)}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QStringList ReadRecentPictures(const QByteArray &bytes, QString *problem)
{
    QJsonParseError error;
    const QJsonValue recent =
        QJsonDocument::fromJson(bytes, &error).object().value(QStringLiteral("recent"));
    if (error.error != QJsonParseError::NoError || !recent.isArray()) {
        if (problem)
            *problem = QStringLiteral("the list of recent pictures is damaged");
        return {};
    }
    QStringList paths;
    for (const QJsonValue &value : recent.toArray()) {
        // Entries that are not strings become empty, fail the absolute-path test and are skipped.
        const QString path = value.toString();
        if (QDir::isAbsolutePath(path) && !paths.contains(path) &&
            paths.size() < kMaxRecentPictures)
            paths.append(path);
    }
    return paths;
}

} // namespace mimora
