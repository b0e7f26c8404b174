/*
 * Names, writes, tracks and clears the files that dragged pictures leave. write() opens the
 * private folder at first use and takes the first free numbered name with an exclusive open. It
 * records the file, then keepNewest drops the oldest records past the limits. CleanDragOutFolder
 * works apart from any DragOutFiles and removes old leftovers that IsDragOutFileName matches.
 */
#include "export/dragout/DragOutFile.h"

#include "export/files/DateTimeText.h"
#include "export/still/WriteAll.h"

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mimora {

namespace {

// Names past this many clashes in one second are not worth trying: something else is wrong.
constexpr int kMaxClashes = 100;

QByteArray NumberedName(const QString &base, const QString &extension, int number)
{
    // Number 1 has no suffix: base "X" with ".gif" gives "X.gif", and number 2 gives "X (2).gif".
    const QString name =
        number == 1 ? base + extension : base + QStringLiteral(" (%1)").arg(number) + extension;
    return QFile::encodeName(name);
}

// A regular file of ours, seen without following a symbolic link.
bool OwnFile(int dir, const char *name, struct stat *st)
{
    // AT_SYMLINK_NOFOLLOW makes a link report itself, so S_ISREG rejects it; the owner must be the
    // effective user.
    return ::fstatat(dir, name, st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st->st_mode) &&
           st->st_uid == ::geteuid();
}

} // namespace

QString DragOutFolderPath()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // No cache location gives an empty path, not "/drag".
    return cache.isEmpty() ? QString() : cache + QStringLiteral("/drag");
}

bool IsDragOutFileName(const QString &name)
{
    // DateTimeText: the date, then the time down to its last field that is not zero.
    static const QRegularExpression pattern(QStringLiteral(
        "^\\d{4}年\\d{1,2}月\\d{1,2}日(\\d{1,2}时(\\d{1,2}分(\\d{1,2}秒)?)?)?( \\([1-9]\\d*\\))?"
        "\\.(png|gif)$"));
    // The count starts with 1–9, so " (0)" and " (02)" do not match.
    return pattern.match(name).hasMatch();
}

DragOutFiles::DragOutFiles(QString folder, int maxFiles, qint64 maxBytes)
    : m_preferred(std::move(folder)), m_maxFiles(maxFiles), m_maxBytes(maxBytes)
{}

QString DragOutFiles::write(const QByteArray &bytes, const QDateTime &when,
                            const QString &extension)
{
    if (bytes.isEmpty())
        return {};
    // A failed Make leaves the folder closed, so the next write tries again.
    if (!m_folder.isOpen())
        m_folder = PrivateFolder::Make(m_preferred, QStringLiteral("mimora-drag"));
    if (!m_folder.isOpen())
        return {};
    const QString base = DateTimeText(when);
    for (int number = 1; number <= kMaxClashes; ++number) {
        const QByteArray name = NumberedName(base, extension, number);
        // With O_EXCL and O_NOFOLLOW an existing name, link or not, is never opened; only EEXIST
        // moves on to the next number.
        const int fd = ::openat(m_folder.fd(), name.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return {};
        const bool written = WriteAll(fd, bytes.constData(), bytes.size());
        // A failed close counts as a failed write, and the partial file is removed.
        if (::close(fd) != 0 || !written) {
            ::unlinkat(m_folder.fd(), name.constData(), 0);
            return {};
        }
        // Recorded before pruning, so the new file counts toward the limits.
        m_written.push_back({name, bytes.size()});
        keepNewest();
        return m_folder.path() + u'/' + QFile::decodeName(name);
    }
    return {};
}

bool DragOutFiles::holds(const QString &path) const
{
    // True only for a name under the folder that this object recorded, and only while it is still
    // this user's regular file.
    if (!m_folder.isOpen() || !path.startsWith(m_folder.path() + u'/'))
        return false;
    const QByteArray name = QFile::encodeName(path.mid(m_folder.path().size() + 1));
    struct stat st = {};
    for (const Written &file : m_written)
        if (file.name == name)
            return OwnFile(m_folder.fd(), name.constData(), &st);
    return false;
}

void DragOutFiles::keepNewest()
{
    qint64 bytes = 0;
    for (const Written &file : m_written)
        bytes += file.size;
    // The newest is always kept. With the 256 MiB limit, files of 200 and 100 MiB total 300, so
    // the 200 MiB one goes and 100 remains.
    while (m_written.size() > 1 && (int(m_written.size()) > m_maxFiles || bytes > m_maxBytes)) {
        ::unlinkat(m_folder.fd(), m_written.front().name.constData(), 0);
        bytes -= m_written.front().size;
        m_written.pop_front();
    }
}

void CleanDragOutFolder(const QString &folder, const QDateTime &now, qint64 maxAgeSeconds)
{
    const PrivateFolder dir = PrivateFolder::OpenExisting(folder);
    if (!dir.isOpen())
        return;
    // The listing reads its own descriptor of the same folder: closedir closes it.
    const int listed = ::openat(dir.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *listing = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!listing) {
        if (listed >= 0)
            ::close(listed);
        return;
    }
    // Example: now at 1000 s with maxAgeSeconds 600 gives 400; a file last changed at 400 is
    // removed, one changed at 401 is kept.
    const qint64 latest = now.toSecsSinceEpoch() - maxAgeSeconds;
    while (const dirent *entry = ::readdir(listing)) {
        struct stat st = {};
        // "." and ".." fail the name pattern; links and other users' files fail OwnFile.
        if (IsDragOutFileName(QFile::decodeName(entry->d_name)) &&
            OwnFile(dir.fd(), entry->d_name, &st) && st.st_mtim.tv_sec <= latest)
            ::unlinkat(dir.fd(), entry->d_name, 0);
    }
    ::closedir(listing);
}

} // namespace mimora
