/*
 * Holds the user's own templates in one folder. The constructor loads the index and keeps each
 * entry whose picture file still looks like a picture. add writes the picture first and joins the
 * entry to the list only when that write reports success, then writes the index. rename and remove
 * change the list at once and queue an index write. All disk work goes through m_writer with
 * callbacks. m_entries is what every index write records.
 */
#include "canvas/library/OwnTemplateStore.h"

#include "canvas/decode/DroppedFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cstdio>

namespace mimora {

namespace {

// 4 << 20 is 4 MiB (4,194,304 bytes), the most of the index file that load will read.
constexpr qint64 kLargestIndex = qint64(4) << 20;

void Report(const QString &line)
{
    std::fprintf(stderr, "mimora: %s\n", qUtf8Printable(line));
}

// A look at the first bytes only, so that hundreds of entries cost no time at start-up.
bool LooksLikePicture(const QString &path)
{
    // Files over the dropped-file limit are refused from their size alone, without being opened.
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxDroppedFileBytes)
        return false;
    QFile file(path);
    // Only 32 bytes are read. A file shorter than 6 bytes can never be recognised, so it counts as
    // missing or damaged.
    return file.open(QIODevice::ReadOnly) && RecognisePicture(file.read(32)) != PictureFormat::None;
}

} // namespace

OwnTemplateStore::OwnTemplateStore(const QString &folder, QObject *parent)
    : QObject(parent), m_folder(folder)
{
    // Loading runs in the constructor, so entries() is filled before any caller can connect to the
    // signals.
    load();
}

QString OwnTemplateStore::indexPath() const
{
    return m_folder + QStringLiteral("/index.json");
}

QString OwnTemplateStore::picturePath(int index) const
{
    // Uses at(), so index must already be in range; callers such as remove check it first.
    return m_folder + QLatin1Char('/') + m_entries.at(index).file;
}

void OwnTemplateStore::load()
{
    // With no index file the store simply starts empty, with no problem line.
    if (!QFileInfo::exists(indexPath()))
        return;
    const std::optional<QByteArray> bytes = ReadSmallFile(indexPath(), kLargestIndex);
    // An index that cannot be read goes on as empty bytes, which ReadTemplateIndex reports as
    // damaged with no entries.
    const TemplateIndex index = ReadTemplateIndex(bytes.value_or(QByteArray()));
    for (const QString &problem : index.problems)
        Report(problem);
    for (const OwnTemplate &entry : index.entries) {
        // Entries whose picture fails the check stay out of m_entries. The next index write
        // therefore leaves them out of the file for good.
        if (LooksLikePicture(m_folder + QLatin1Char('/') + entry.file))
            m_entries.append(entry);
        else
            Report(QStringLiteral("template \"%1\" skipped: its picture %2 is missing or damaged")
                       .arg(entry.name, entry.file));
    }
}

void OwnTemplateStore::writeIndex(SerialWriter::Done done)
{
    m_writer.write(indexPath(), WriteTemplateIndex(m_entries), std::move(done));
}

void OwnTemplateStore::add(const QString &name, const ImageData &picture, QSize display)
{
    // The extension comes from the picture's own bytes. An unrecognised picture still gets "png"
    // through Extension's fallback.
    const OwnTemplate entry{
        name,
        NewStoredFileName(RecognisePicture(picture), QRandomGenerator::system()->generate64()),
        display};
    m_writer.write(m_folder + QLatin1Char('/') + entry.file, picture, [this, entry](bool written) {
        // Fullness is checked when the picture write finishes, not when add is called. Several
        // adds queued together therefore cannot push the list past kMaxOwnTemplates.
        if (!written || isFull()) {
            emit failed(entry.name);
            return;
        }
        m_entries.append(entry);
        // added reports the new last position before the index is on disk; stored or failed
        // follows once the index write reports back.
        emit added(count() - 1);
        writeIndex([this, name = entry.name](bool indexWritten) {
            if (indexWritten)
                emit stored(name);
            else
                emit failed(name);
        });
    });
}

void OwnTemplateStore::rename(int index, const QString &name)
{
    if (index < 0 || index >= count() || name.isEmpty())
        return;
    // The new name shows at once and emits no signal. Two entries may carry the same name, since
    // only file names must differ.
    m_entries[index].name = name;
    writeIndex();
}

void OwnTemplateStore::remove(int index)
{
    if (index < 0 || index >= count())
        return;
    // The path is taken before removeAt, because picturePath reads the entry that is about to go.
    const QString path = picturePath(index);
    m_entries.removeAt(index);
    // The index first: a crash in between leaves a stray file, never an entry without one.
    writeIndex();
    m_writer.remove(path);
}

} // namespace mimora
