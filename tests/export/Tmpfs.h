#pragma once

#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

// A small file system of our own, so that full and read-only folders are real even for
// root, who is not stopped by permissions.
class Tmpfs
{
public:
    Tmpfs(const QString &at, const char *options, unsigned long flags) : m_at(at)
    {
        m_mounted = ::mount("tmpfs", QFile::encodeName(at).constData(), "tmpfs",
                            MS_NOSUID | MS_NODEV | flags, options) == 0;
        m_error = errno;
    }
    ~Tmpfs()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_at).constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    QString error() const { return QString::fromLocal8Bit(std::strerror(m_error)); }

private:
    QString m_at;
    bool m_mounted = false;
    int m_error = 0;
};
