#include "canvas/decode/DroppedFile.h"

#include "canvas/decode/PictureFormat.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mimora {

namespace {

// Enough for every signature RecognisePicture knows (WebP's is the longest, 12 bytes).
constexpr qint64 kSignatureBytes = 16;

// Closes the descriptor on every way out.
struct FdGuard
{
    int fd;
    ~FdGuard()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Opens a regular file for reading; -1 for anything else. O_NONBLOCK so that opening a FIFO
// with no writer returns at once; the type is then checked on the open descriptor, so the file
// cannot be swapped between check and read.
int OpenRegularFile(const QByteArray &nativePath, struct stat &info)
{
    if (nativePath.isEmpty() || nativePath.contains('\0'))
        return -1;
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::optional<QByteArray> ReadDroppedFileHead(const QByteArray &nativePath, int bytes)
{
    struct stat info
    {
    };
    FdGuard guard{OpenRegularFile(nativePath, info)};
    if (guard.fd < 0)
        return std::nullopt;
    QByteArray head(bytes, Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < head.size()) {
        const ssize_t got = ::read(guard.fd, head.data() + filled, size_t(head.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        filled += got;
    }
    head.truncate(filled);
    return head;
}

std::optional<QByteArray> ReadDroppedFile(const QString &path)
{
    return ReadDroppedFile(path, kMaxDroppedFileBytes);
}

std::optional<QByteArray> ReadDroppedFile(const QString &path, qint64 maxBytes)
{
    return ReadDroppedNativeFile(QFile::encodeName(path), maxBytes);
}

std::optional<QByteArray> ReadDroppedNativeFile(const QByteArray &nativePath, qint64 maxBytes)
{
    struct stat info
    {
    };
    FdGuard guard{OpenRegularFile(nativePath, info)};
    if (guard.fd < 0)
        return std::nullopt;
    if (info.st_size > maxBytes)
        return std::nullopt;

    // The file may still grow while it is read: read one byte past the limit to notice. Its
    // first bytes come first, so a file that is no picture costs one short read, whatever its
    // size.
    QByteArray data;
    data.resize(qsizetype(std::min<qint64>(info.st_size, kSignatureBytes)));
    qint64 filled = 0;
    bool recognised = false;
    for (;;) {
        if (!recognised && (filled >= kSignatureBytes || filled == data.size())) {
            data.truncate(qsizetype(filled));
            if (RecognisePicture(data) == PictureFormat::None)
                return std::nullopt;
            recognised = true;
            data.resize(qsizetype(std::max<qint64>(filled, info.st_size)));
        }
        if (filled == data.size()) {
            if (filled > maxBytes)
                return std::nullopt;
            data.resize(qsizetype(std::min<qint64>(maxBytes + 1, filled + 65536)));
        }
        const ssize_t got = ::read(guard.fd, data.data() + filled, size_t(data.size() - filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (got == 0)
            break;
        filled += got;
    }
    data.truncate(qsizetype(filled));
    // A file that shrank below its signature while it was read.
    if (!recognised && RecognisePicture(data) == PictureFormat::None)
        return std::nullopt;
    return data;
}

} // namespace mimora
