/*
 * Keeps the recent list in memory, read once from recent-pictures.json in the folder, and saves it
 * whenever noteShown changes it.
 */
#include "canvas/library/RecentPictures.h"

#include "canvas/library/RecentPictureList.h"

#include <QFileInfo>

#include <cstdio>

namespace mimora {

RecentPictures::RecentPictures(const QString &folder, QObject *parent)
    : QObject(parent), m_file(folder + QStringLiteral("/recent-pictures.json"))
{
    if (!QFileInfo::exists(m_file))
        return;
    QString problem;
    // An oversize or unreadable file reads as no bytes, which is reported as damaged.
    m_paths = ReadRecentPictures(ReadSmallFile(m_file, 1 << 20).value_or(QByteArray()), &problem);
    if (!problem.isEmpty())
        std::fprintf(stderr, "mimora: %s\n", qUtf8Printable(problem));
}

void RecentPictures::noteShown(const QString &path)
{
    m_current = path;
    if (path.isEmpty())
        return;
    const QStringList before = m_paths;
    m_paths = WithRecentPicture(m_paths, QFileInfo(path).absoluteFilePath());
    // Showing the newest picture again changes nothing and writes nothing.
    if (m_paths != before)
        m_writer.write(m_file, WriteRecentPictures(m_paths));
}

} // namespace mimora
