#include "export/files/FolderFile.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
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

SaveResult Failure(const QString &path, const FileError &reason)
{
    SaveResult result;
    result.error = path + QStringLiteral(": ") + reason.log;
    result.failedPath = path;
    result.reason = reason.words;
    return result;
}

FileError Reason(int error)
{
    return FileError::fromErrno(error);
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
QByteArray HiddenName()
{
    return ".mimora-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + ".part";
}

int CreateTemporary(int dir, QByteArray *name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = HiddenName();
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

QByteArray NumberedName(const QString &stem, const QString &extension, int number)
{
    if (number == 1)
        return QFile::encodeName(stem + extension);
    return QFile::encodeName(stem + QStringLiteral(" (%1)").arg(number) + extension);
}

// The file being written: unnamed, or under a hidden name until it gets its own.
struct PendingFile
{
    int dir = -1;
    int fd = -1;
    QByteArray temporary; // empty while unnamed

    // Names it `to`, never replacing; errno EEXIST when the name is taken.
    bool nameNew(const QByteArray &to) const
    {
        return temporary.isEmpty() ? LinkUnnamed(fd, dir, to) : RenameNoReplace(dir, temporary, to);
    }

    // Names it `to`, replacing what has that name in one step: an unnamed file first gets a
    // hidden name of its own, since linking cannot replace.
    bool nameReplacing(const QByteArray &to)
    {
        for (int attempt = 0; temporary.isEmpty() && attempt < 100; ++attempt) {
            const QByteArray hidden = HiddenName();
            if (LinkUnnamed(fd, dir, hidden))
                temporary = hidden;
            else if (errno != EEXIST)
                return false;
        }
        return !temporary.isEmpty() &&
               ::renameat(dir, temporary.constData(), dir, to.constData()) == 0;
    }

    void discard() const
    {
        if (!temporary.isEmpty())
            ::unlinkat(dir, temporary.constData(), 0);
    }
};

// The file about to be replaced by fd keeps its looks to others: its mode, and its owner and
// group as far as the user may give them (a file of someone else's becomes the user's). A link
// passes on the mode of what it points to. Nothing to keep is no failure.
void KeepModeOfReplaced(int fd, int dir, const QByteArray &name)
{
    struct stat old = {};
    if (::fstatat(dir, name.constData(), &old, 0) != 0 || !S_ISREG(old.st_mode))
        return;
    // Only root may give a file away; a user may still give it a group of theirs.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, uid_t(-1), old.st_gid) != 0) {
        // Not a group of the user's either: the new file is simply theirs.
    }
    if (::fchmod(fd, old.st_mode & 0777) != 0) {
        // A file system without modes keeps its own.
    }
}

// Writes the whole content into fd and syncs it; the reason when anything failed.
std::optional<FileError> WriteContent(const FileContent &content, int fd)
{
    // Every step must succeed: NFS and full disks report late, at the latest to fsync (after
    // it, close has nothing left to report).
    if (std::optional<FileError> reason = content(fd))
        return reason;
    if (::fsync(fd) != 0)
        return Reason(errno);
    return std::nullopt;
}

} // namespace

QString SaveFailureText(const SaveResult &failed)
{
    const QString reason = failed.reason.isEmpty() ? QStringLiteral("文件无法写入") : failed.reason;
    if (failed.failedPath.isEmpty())
        return QStringLiteral("无法保存：%1。").arg(reason);
    return QStringLiteral("无法保存到“%1”：%2。").arg(failed.failedPath, reason);
}

SaveResult WriteFolderFile(const QString &folder, const QString &stem, const QString &extension,
                           Naming naming, const FileContent &content, TemporaryFile temporaryFile,
                           const MayName &mayName)
{
    if (folder.isEmpty())
        return Failure(folder, Reason(ENOENT));
    const int dir =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return Failure(folder, Reason(errno));
    FdCloser closeDir(dir);

    const QString target = folder + u'/' + stem + extension;
    PendingFile file{dir, temporaryFile == TemporaryFile::Unnamed ? CreateUnnamed(dir) : -1, {}};
    if (file.fd < 0) {
        if (temporaryFile == TemporaryFile::Unnamed && !NoUnnamedFiles(errno))
            return Failure(folder, Reason(errno));
        file.fd = CreateTemporary(dir, &file.temporary);
        if (file.fd < 0)
            return Failure(folder, Reason(errno));
    }
    FdCloser closeFile(file.fd);

    if (const std::optional<FileError> reason = WriteContent(content, file.fd)) {
        file.discard();
        return Failure(target, *reason);
    }
    if (mayName && !mayName()) {
        file.discard();
        return Failure(target, QStringLiteral("cancelled"));
    }
    const auto named = [&](const QByteArray &name) {
        // Makes the new name itself durable; file systems that cannot are no failure.
        ::fsync(dir);
        SaveResult result;
        result.ok = true;
        result.filePath = folder + u'/' + QFile::decodeName(name);
        return result;
    };
    if (naming == Naming::Replace) {
        const QByteArray name = QFile::encodeName(stem + extension);
        KeepModeOfReplaced(file.fd, dir, name);
        if (file.nameReplacing(name))
            return named(name);
    } else {
        for (int number = 1; number <= kMaxClashes; ++number) {
            const QByteArray name = NumberedName(stem, extension, number);
            if (file.nameNew(name))
                return named(name);
            if (errno != EEXIST)
                break;
        }
    }
    const int nameError = errno;
    file.discard();
    return Failure(target, Reason(nameError));
}

} // namespace mimora
