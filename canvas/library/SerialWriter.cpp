/*
 * Gives the library folder and a size-bounded file read. It also gives a writer whose one-thread
 * pool runs writes and removals in the order asked, each write going through QSaveFile. A finished
 * write reports back by posting done to the writer's thread.
 */
#include "canvas/library/SerialWriter.h"

#include "threads/HandOver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cstdio>

namespace mimora {

QString LibraryFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/mimora");
}

std::optional<QByteArray> ReadSmallFile(const QString &path, qint64 maxBytes)
{
    QFile file(path);
    // The size is checked before reading, so a file over maxBytes yields nullopt rather than a cut
    // copy.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly) || file.size() > maxBytes)
        return std::nullopt;
    return file.read(maxBytes);
}

SerialWriter::SerialWriter(QObject *parent) : QObject(parent)
{
    // One thread keeps the order: a picture is on disk before the index that names it.
    m_pool.setMaxThreadCount(1);
}

SerialWriter::~SerialWriter()
{
    // Queued writes capture this for their done post, so the pool must drain before the object
    // goes.
    waitForWrites();
}

void SerialWriter::write(const QString &path, const QByteArray &bytes, Done done)
{
    StartOnPool(m_pool, [this, path, bytes, done = std::move(done)] {
        QDir().mkpath(QFileInfo(path).path());
        QSaveFile file(path);
        const bool written =
            file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
        if (!written)
            std::fprintf(stderr, "mimora: could not write %s: %s\n", qUtf8Printable(path),
                         qUtf8Printable(file.errorString()));
        if (done)
            PostTo(this, [done, written] { done(written); });
    });
}

void SerialWriter::remove(const QString &path)
{
    StartOnPool(m_pool, [path] { QFile::remove(path); });
}

void SerialWriter::waitForWrites()
{
    WaitForPool(m_pool);
}

} // namespace mimora
