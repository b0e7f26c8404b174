/*
 * Turns an errno value into words for the user. Common file errors map to short Chinese phrases,
 * with related codes sharing one phrase, and any other code falls back to the system's strerror
 * text.
 */
#include "export/files/FileError.h"

#include <cerrno>
#include <cstring>

namespace mimora {

QString FileErrorWords(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC:
        return QStringLiteral("磁盘已满");
    case EDQUOT:
        return QStringLiteral("磁盘配额已用完");
    case EFBIG:
        return QStringLiteral("文件超出了允许的大小");
    case EROFS:
    case EACCES:
    case EPERM:
        return QStringLiteral("文件夹只读或无权写入");
    case ENAMETOOLONG:
        return QStringLiteral("文件名太长");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("文件夹不存在");
    case EISDIR:
        return QStringLiteral("已有同名的文件夹");
    case EEXIST:
        return QStringLiteral("已有同名的文件");
    case EIO:
        return QStringLiteral("读写磁盘时出错");
    case ENOMEM:
        return QStringLiteral("内存不足");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("打开的文件太多");
    case ELOOP:
        return QStringLiteral("路径中的链接太多");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("文件正被占用");
    case EILSEQ:
    case EINVAL:
        return QStringLiteral("这个文件夹不允许这样的文件名");
    default:
        return QString::fromLocal8Bit(std::strerror(errorNumber));
    }
}

FileError FileError::fromErrno(int errorNumber)
{
    // The first text is the system's own message and the second is the user's words; for a code
    // with no phrase, both are the same strerror text.
    return FileError(QString::fromLocal8Bit(std::strerror(errorNumber)),
                     FileErrorWords(errorNumber));
}

} // namespace mimora
