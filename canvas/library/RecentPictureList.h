#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace mimora {

/** How many pictures the recent list remembers. */
inline constexpr int kMaxRecentPictures = 10;

/** list with path put first (moved there when it was in it already), at most kMaxRecentPictures. */
QStringList WithRecentPicture(QStringList list, const QString &path);

/** The recent list file's bytes (JSON), newest first. */
QByteArray WriteRecentPictures(const QStringList &paths);

/**
 * Reads a recent list file: absolute paths only, each once, at most kMaxRecentPictures;
 * unreadable bytes give an empty list and a problem line.
 */
QStringList ReadRecentPictures(const QByteArray &bytes, QString *problem = nullptr);

} // namespace mimora
