#pragma once

#include "canvas/library/SerialWriter.h"

#include <QObject>
#include <QStringList>

namespace mimora {

/**
 * The pictures last opened, dropped or pasted from files, newest first, kept in a file of their
 * own in the library folder; also which of them the canvas shows now, if any.
 */
class RecentPictures : public QObject
{
    Q_OBJECT
public:
    explicit RecentPictures(const QString &folder, QObject *parent = nullptr);

    const QStringList &paths() const { return m_paths; }
    /** The file the canvas's picture came from, or empty (a template, pasted data). */
    const QString &current() const { return m_current; }

    /** A picture came onto the canvas from path, or (empty path) from no file. */
    void noteShown(const QString &path);

    void waitForWrites() { m_writer.waitForWrites(); }

private:
    QString m_file;
    QStringList m_paths;
    QString m_current;
    SerialWriter m_writer;
};

} // namespace mimora
