#pragma once

#include "canvas/ImageData.h"
#include "canvas/library/OwnTemplateIndex.h"
#include "canvas/library/SerialWriter.h"

#include <QObject>

namespace mimora {

/**
 * The user's own templates in a folder of their own: an index file with the names as typed and
 * the pictures under names the store makes. Read when made (the index and the first bytes of
 * each picture, so the list is there at once); a missing or damaged picture is skipped with a
 * line on standard error. Changes show at once here and reach the disk in the background.
 */
class OwnTemplateStore : public QObject
{
    Q_OBJECT
public:
    explicit OwnTemplateStore(const QString &folder, QObject *parent = nullptr);

    const QList<OwnTemplate> &entries() const { return m_entries; }
    int count() const { return int(m_entries.size()); }
    bool isFull() const { return count() >= kMaxOwnTemplates; }
    /** The picture file of entry index. */
    QString picturePath(int index) const;

    /**
     * Stores picture (a whole picture file, an animation as it is) under name: added() once the
     * picture is written, then stored() once the index is; failed() when either could not be.
     */
    void add(const QString &name, const ImageData &picture, QSize display);
    void rename(int index, const QString &name);
    void remove(int index);

    /** Waits until what was asked so far is on the disk. */
    void waitForWrites() { m_writer.waitForWrites(); }

signals:
    void added(int index);
    void stored(const QString &name);
    void failed(const QString &name);

private:
    void load();
    void writeIndex(SerialWriter::Done done = {});
    QString indexPath() const;

    QString m_folder;
    QList<OwnTemplate> m_entries;
    SerialWriter m_writer;
};

} // namespace mimora
