#include "export/files/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace mimora {

namespace {

// Opened without following a symbolic link and checked through the open descriptor, so the
// folder checked is the folder used: nobody can swap the path in between.
int OpenIfPrivate(const QString &path)
{
    if (path.isEmpty())
        return -1;
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st = {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
        (st.st_mode & (S_IRWXG | S_IRWXO)) == 0)
        return fd;
    ::close(fd);
    return -1;
}

QString MakeFreshFolder(const QString &under, const QString &name)
{
    if (under.isEmpty() || !QFileInfo(under).isDir())
        return {};
    // mkdtemp makes a new folder of its own with mode 0700, never one that exists.
    QByteArray pattern = QFile::encodeName(under + u'/' + name + QStringLiteral("-XXXXXX"));
    return ::mkdtemp(pattern.data()) ? QFile::decodeName(pattern) : QString();
}

} // namespace

PrivateFolder::~PrivateFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

PrivateFolder::PrivateFolder(PrivateFolder &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path))
{}

PrivateFolder &PrivateFolder::operator=(PrivateFolder &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

PrivateFolder PrivateFolder::Make(const QString &path, const QString &fallbackName)
{
    if (!path.isEmpty()) {
        QDir().mkpath(QFileInfo(path).path());
        // An existing folder fails here and is judged as it is, never changed.
        ::mkdir(QFile::encodeName(path).constData(), 0700);
        PrivateFolder preferred = OpenExisting(path);
        if (preferred.isOpen())
            return preferred;
    }
    for (const QString &under : {qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath()}) {
        const QString fresh = MakeFreshFolder(under, fallbackName);
        const int fd = OpenIfPrivate(fresh);
        if (fd >= 0)
            return PrivateFolder(fd, fresh);
    }
    return {};
}

PrivateFolder PrivateFolder::OpenExisting(const QString &path)
{
    const int fd = OpenIfPrivate(path);
    return fd >= 0 ? PrivateFolder(fd, path) : PrivateFolder();
}

} // namespace mimora
