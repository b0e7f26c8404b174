#pragma once

#include <QString>

#include <utility>

namespace mimora {

/**
 * A folder that only this user can enter, held open: what is written or removed through fd()
 * stays inside it, whatever later becomes of its path. Move-only; closes the folder when gone.
 */
class PrivateFolder
{
public:
    PrivateFolder() = default;
    ~PrivateFolder();
    PrivateFolder(PrivateFolder &&other) noexcept;
    PrivateFolder &operator=(PrivateFolder &&other) noexcept;
    PrivateFolder(const PrivateFolder &) = delete;
    PrivateFolder &operator=(const PrivateFolder &) = delete;

    /**
     * path, made with mode 0700 when missing, if it is then a real folder (not a symbolic
     * link) owned by this user that nobody else may read, write or enter. Otherwise a fresh
     * folder "<fallbackName>-XXXXXX" under $XDG_RUNTIME_DIR, else under the temporary folder.
     * Nothing that exists is changed: no mode is set, nothing is removed.
     */
    static PrivateFolder Make(const QString &path, const QString &fallbackName);

    /** path if it already is a private folder as Make() demands; closed otherwise. */
    static PrivateFolder OpenExisting(const QString &path);

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    const QString &path() const { return m_path; }

private:
    PrivateFolder(int fd, QString path) : m_fd(fd), m_path(std::move(path)) {}

    int m_fd = -1;
    QString m_path;
};

} // namespace mimora
