#include "export/SaveToFolder.h"

#include "export/DateTimeText.h"
#include "export/JpegWriter.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace mimora {

namespace {

// Names past this many clashes are not worth trying: something else is wrong.
constexpr int kMaxClashes = 9999;

class FdCloser
{
public:
    explicit FdCloser(int fd) : m_fd(fd) {}
    ~FdCloser()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FdCloser(const FdCloser &) = delete;
    FdCloser &operator=(const FdCloser &) = delete;

private:
    int m_fd;
};

SaveResult Failure(const QString &path, const QString &reason)
{
    SaveResult result;
    result.error = path + QStringLiteral(": ") + reason;
    return result;
}

QString Reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A file with no name in the folder: until it is linked, nothing can see it, and a crash or a
// kill leaves nothing behind. -1 with errno when the file system has no such files.
int CreateUnnamed(int dir)
{
    // 0666: the user's umask decides the mode, as for any new file of theirs.
    return ::openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

bool NoUnnamedFiles(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOENT;
}

// A hidden name, so that a desktop does not show the file while it is being written.
int CreateTemporary(int dir, QByteArray *name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name =
            ".mimora-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + ".part";
        const int fd = ::openat(dir, name->constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Gives the unnamed file `fd` the name `to`, unless that name is taken (errno EEXIST then):
// linking never replaces.
bool LinkUnnamed(int fd, int dir, const QByteArray &to)
{
    // Through /proc: linking the descriptor itself (AT_EMPTY_PATH) needs a capability, which
    // is the way left where /proc is not mounted.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    if (::linkat(AT_FDCWD, self.constData(), dir, to.constData(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    return errno == ENOENT && ::linkat(fd, "", dir, to.constData(), AT_EMPTY_PATH) == 0;
}

// Gives the named temporary file its final name unless that name is taken (errno EEXIST then).
bool RenameNoReplace(int dir, const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(dir, from.constData(), dir, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return false;
    // File systems without no-replace renames: a new hard link refuses a taken name too.
    if (::linkat(dir, from.constData(), dir, to.constData(), 0) != 0)
        return false;
    ::unlinkat(dir, from.constData(), 0);
    return true;
}

QByteArray NumberedName(const QByteArray &base, int number)
{
    if (number == 1)
        return base + ".jpg";
    return base + " (" + QByteArray::number(number) + ").jpg";
}

// Writes the whole picture into fd and syncs it; the reason when anything failed.
std::optional<QString> WritePicture(StripSource &source, int fd)
{
    // Every step must succeed: NFS and full disks report late, at the latest to fsync (after
    // it, close has nothing left to report).
    JpegWriter writer;
    if (!writer.write(source, fd))
        return writer.errorString();
    if (::fsync(fd) != 0)
        return Reason(errno);
    return std::nullopt;
}

} // namespace

SaveResult SaveToFolder(StripSource &source, const QString &folder, const QDateTime &when,
                        TemporaryFile temporaryFile)
{
    if (source.size().isEmpty())
        return Failure(folder, QStringLiteral("empty picture"));
    if (folder.isEmpty())
        return Failure(folder, Reason(ENOENT));

    const int dir =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return Failure(folder, Reason(errno));
    FdCloser closeDir(dir);

    const QByteArray base = QFile::encodeName(DateTimeText(when));
    const QString target = folder + u'/' + QFile::decodeName(NumberedName(base, 1));
    int fd = temporaryFile == TemporaryFile::Unnamed ? CreateUnnamed(dir) : -1;
    const bool unnamed = fd >= 0;
    QByteArray temporary;
    if (!unnamed) {
        if (temporaryFile == TemporaryFile::Unnamed && !NoUnnamedFiles(errno))
            return Failure(folder, Reason(errno));
        fd = CreateTemporary(dir, &temporary);
        if (fd < 0)
            return Failure(folder, Reason(errno));
    }
    FdCloser closeFile(fd);
    const auto discard = [&] {
        if (!unnamed)
            ::unlinkat(dir, temporary.constData(), 0);
    };

    if (const std::optional<QString> reason = WritePicture(source, fd)) {
        discard();
        return Failure(target, *reason);
    }
    for (int number = 1; number <= kMaxClashes; ++number) {
        const QByteArray name = NumberedName(base, number);
        if (unnamed ? LinkUnnamed(fd, dir, name) : RenameNoReplace(dir, temporary, name)) {
            // Makes the new name itself durable; file systems that cannot are no failure.
            ::fsync(dir);
            SaveResult result;
            result.ok = true;
            result.filePath = folder + u'/' + QFile::decodeName(name);
            return result;
        }
        if (errno != EEXIST)
            break;
    }
    const int linkError = errno;
    discard();
    return Failure(target, Reason(linkError));
}

} // namespace mimora
