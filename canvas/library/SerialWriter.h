#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <optional>

namespace mimora {

/** The folder of the user's own templates and recent pictures: $XDG_DATA_HOME/mimora. */
QString LibraryFolder();

/** A small file's bytes (at most maxBytes), or nullopt when it is missing, larger or unreadable. */
std::optional<QByteArray> ReadSmallFile(const QString &path, qint64 maxBytes);

/**
 * Writes and removes files on a thread of its own, one after another in the order asked, each
 * file written whole under a temporary name and renamed (QSaveFile), so a crash leaves the old
 * file or the new one, never half of one. Its destructor waits for what was asked.
 */
class SerialWriter : public QObject
{
    Q_OBJECT
public:
    /** Runs on this object's thread once the file is written, or could not be. */
    using Done = std::function<void(bool written)>;

    explicit SerialWriter(QObject *parent = nullptr);
    ~SerialWriter() override;

    /** Writes bytes to path, creating its folder. */
    void write(const QString &path, const QByteArray &bytes, Done done = {});
    void remove(const QString &path);
    /** Waits until everything asked so far is done (its Done calls are still to come). */
    void waitForWrites();

private:
    QThreadPool m_pool;
};

} // namespace mimora
