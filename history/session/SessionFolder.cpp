/*
 * Keeps the field's state in a per-user folder so that a later start can offer it back. Each
 * running program writes one slot, named from the time, the process id and a random number, and
 * guarded by a QLockFile. A slot holds a .json state file and, unless the picture is a template or
 * a large file unchanged on disk, the picture bytes beside it under a name carrying their digest.
 * TakeLastSession walks the other slots newest first and skips those a running program locks. It
 * offers the first whose state and picture read back intact, and removes the older slots and most
 * of those it refuses.
 */
#include "history/session/SessionFolder.h"

#include "canvas/decode/DroppedFile.h"
#include "history/session/SessionFormat.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <algorithm>

namespace mimora {

namespace {

const QString kStateSuffix = QStringLiteral(".json");
const QString kPictureSuffix = QStringLiteral(".picture");
const QString kLockSuffix = QStringLiteral(".lock");

QByteArray Digest(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// A lock held by a running program is never taken, however old; one left by a program that
// ended without removing it (a crash) is taken over.
std::unique_ptr<QLockFile> TryLock(const QString &path)
{
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);
    // tryLock(0) gives up at once instead of waiting for the holder.
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

bool WriteWhole(const QString &path, QByteArrayView bytes, QString *problem)
{
    // QSaveFile writes a temporary file and renames it over path only on commit, so a failed write
    // leaves the old file whole; a short write also counts as failure.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes.data(), bytes.size()) == bytes.size() &&
        file.commit())
        return true;
    if (problem)
        *problem = QStringLiteral("%1: %2").arg(path, file.errorString());
    return false;
}

std::optional<QByteArray> ReadSmallFile(const QString &path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !QFileInfo(path).isFile() || file.size() > limit)
        return std::nullopt;
    // Reads at most one byte past limit, so a file that grew after the size check is still
    // refused: with limit 100 and 150 bytes on disk, 101 are read and nullopt is returned.
    QByteArray bytes = file.read(limit + 1);
    if (bytes.size() > limit)
        return std::nullopt;
    return bytes;
}

qint64 ModifiedMs(const QFileInfo &info)
{
    return info.lastModified().toMSecsSinceEpoch();
}

// The picture file a state names, by the state's name and the picture's digest.
QString PicturePath(const QString &folder, const QString &name, const QByteArray &digest)
{
    // The path has the form folder/slot-HEX.picture, using the first 16 hex digits (8 bytes) of
    // the digest; RemoveSlot finds a slot's pictures by this pattern.
    return QStringLiteral("%1/%2-%3%4")
        .arg(folder, name, QString::fromLatin1(digest.toHex().left(16)), kPictureSuffix);
}

void RemoveSlot(const QString &folder, const QString &name)
{
    // Removes the state file and every picture of the slot; the lock file is left to its
    // QLockFile.
    QFile::remove(folder + u'/' + name + kStateSuffix);
    QDir dir(folder);
    for (const QString &picture :
         dir.entryList({name + QStringLiteral("-*") + kPictureSuffix}, QDir::Files))
        dir.remove(picture);
}

// The picture a record points to, if it is still there and the same; else why not.
std::variant<QByteArray, QString>
BringBackPicture(const PictureSource &source, const QString &storedPath,
                 const std::function<QByteArray(int)> &templatePicture)
{
    switch (source.kind) {
    case PictureSource::Kind::Template: {
        QByteArray bytes = templatePicture(source.templateIndex);
        if (bytes.isEmpty())
            return QStringLiteral("no template %1").arg(source.templateIndex);
        return bytes;
    }
    case PictureSource::Kind::File: {
        // Size and modification time are checked before reading, so a file edited since then gives
        // a reason without being read.
        const QFileInfo info(QFile::decodeName(source.path));
        if (!info.isFile() || info.size() != source.size || ModifiedMs(info) != source.modified)
            return QStringLiteral("the picture %1 is gone or changed").arg(info.filePath());
        std::optional<QByteArray> bytes = ReadDroppedNativeFile(source.path);
        // Only the head is digested, because sourceOf digested only the first kHeadBytes when it
        // chose the file.
        if (!bytes || bytes->size() != source.size ||
            Digest(QByteArrayView(*bytes).first(std::min<qint64>(bytes->size(), kHeadBytes))) !=
                source.digest)
            return QStringLiteral("the picture %1 changed").arg(info.filePath());
        return *bytes;
    }
    case PictureSource::Kind::Stored:
        break;
    }
    // A stored picture must match the recorded size and the digest of all its bytes.
    std::optional<QByteArray> bytes = ReadSmallFile(storedPath, kMaxDroppedFileBytes);
    if (!bytes || bytes->size() != source.size || Digest(*bytes) != source.digest)
        return QStringLiteral("its picture is missing or damaged");
    return *bytes;
}

} // namespace

QString SessionFolderPath()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // The base directory specification: a relative path is to be ignored.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/mimora");
}

// The name has the form millis-pid-8 hex digits. It holds no dot, so completeBaseName of its state
// file gives it back whole.
SessionSlot::SessionSlot(QString folder, qint64 storeUpTo)
    : m_folder(std::move(folder)),
      m_name(QStringLiteral("%1-%2-%3")
                 .arg(QDateTime::currentMSecsSinceEpoch())
                 .arg(QCoreApplication::applicationPid())
                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))),
      m_storeUpTo(storeUpTo)
{}

SessionSlot::~SessionSlot() = default;

PictureSource SessionSlot::sourceOf(const SessionRecord &record, const ImageData &picture)
{
    PictureSource source = record.source;
    if (source.kind == PictureSource::Kind::Template)
        return source;
    source.size = picture.size();
    const QByteArray &path = record.field.canvas.sourceFile;
    // A file reference replaces storing only for pictures above m_storeUpTo that have a known
    // source path; smaller pictures are always stored.
    if (picture.size() > m_storeUpTo && !path.isEmpty()) {
        // Only while the file still holds what the canvas shows.
        QFile file(QFile::decodeName(path));
        const QFileInfo info(file);
        const qint64 head = std::min<qint64>(picture.size(), kHeadBytes);
        // The file must still be a regular file of the same size whose first head bytes equal the
        // picture's. Its time and the head's digest are kept for BringBackPicture.
        if (info.isFile() && info.size() == picture.size() && file.open(QIODevice::ReadOnly) &&
            file.read(head) == picture.first(head)) {
            source.kind = PictureSource::Kind::File;
            source.path = path;
            source.modified = ModifiedMs(info);
            source.digest = Digest(QByteArrayView(picture).first(head));
            return source;
        }
    }
    source.kind = PictureSource::Kind::Stored;
    source.path.clear();
    source.modified = 0;
    // The digest of the picture stored last is reused when the same bytes come again, so a large
    // unchanged picture is hashed once across writes.
    if (!SamePicture(picture, m_stored) || m_storedDigest.isEmpty())
        source.digest = Digest(picture);
    else
        source.digest = m_storedDigest;
    return source;
}

bool SessionSlot::write(SessionRecord record, const ImageData &picture, QString *problem)
{
    // The folder and the lock are made on the first write; if either fails, the next write tries
    // again.
    if (!m_lock) {
        if (!QDir().mkpath(m_folder)) {
            if (problem)
                *problem = QStringLiteral("cannot make %1").arg(m_folder);
            return false;
        }
        m_lock = TryLock(m_folder + u'/' + m_name + kLockSuffix);
        if (!m_lock) {
            if (problem)
                *problem = QStringLiteral("cannot lock %1 in %2").arg(m_name, m_folder);
            return false;
        }
    }
    // The picture leaves the record before encoding. Its bytes go to their own file or are found
    // again through source.
    record.source = sourceOf(record, picture);
    record.field.canvas.picture = {};
    const QByteArray state = EncodeSession(record);
    // What the next start would refuse to read is not written over what it can.
    if (state.size() > kSessionFileLimit) {
        if (problem)
            *problem = QStringLiteral("the captions' texts are too long to keep");
        return false;
    }
    // A new picture goes beside the old one, and the old one goes only once the state names
    // the new one: whenever the program ends, the state and its picture belong together.
    const bool stored = record.source.kind == PictureSource::Kind::Stored;
    const QString kept =
        m_storedDigest.isEmpty() ? QString() : PicturePath(m_folder, m_name, m_storedDigest);
    const QString now = stored ? PicturePath(m_folder, m_name, record.source.digest) : QString();
    // The picture file is written only when its digest differs from the one stored last; the same
    // digest means the same path already holds it.
    if (stored && record.source.digest != m_storedDigest && !WriteWhole(now, picture, problem))
        return false;
    if (!WriteWhole(m_folder + u'/' + m_name + kStateSuffix, state, problem))
        return false;
    // The previous picture goes only after the new state is on disk. It also goes when the state
    // now points to a template or a file.
    if (!kept.isEmpty() && kept != now)
        QFile::remove(kept);
    m_stored = stored ? picture : ImageData();
    m_storedDigest = stored ? record.source.digest : QByteArray();
    return true;
}

std::optional<KeptSession> TakeLastSession(const QString &folder, const QString &ownName,
                                           const std::function<QByteArray(int)> &templatePicture,
                                           const std::function<void(const QString &)> &complain)
{
    QDir dir(folder);
    // Newest first, by when each was written.
    const QFileInfoList states =
        dir.entryInfoList({QStringLiteral("*") + kStateSuffix}, QDir::Files, QDir::Time);
    std::optional<KeptSession> offered;
    for (const QFileInfo &info : states) {
        const QString name = info.completeBaseName();
        if (name == ownName)
            continue;
        // The lock stays held through this iteration, so no other program takes the slot while it
        // is read or removed.
        std::unique_ptr<QLockFile> lock = TryLock(dir.filePath(name + kLockSuffix));
        if (!lock)
            continue; // a running program's
        // Once a state is offered, every older slot that can be locked is removed.
        if (offered) {
            RemoveSlot(folder, name);
            continue;
        }
        const auto told = [&](const QString &why) {
            complain(
                QStringLiteral("Mimora: ignored the kept state %1: %2").arg(info.filePath(), why));
        };
        const std::optional<QByteArray> bytes = ReadSmallFile(info.filePath(), kSessionFileLimit);
        if (!bytes) {
            told(QStringLiteral("unreadable or too large"));
            RemoveSlot(folder, name);
            continue;
        }
        auto decoded = DecodeSession(*bytes);
        if (auto *refusal = std::get_if<SessionRefusal>(&decoded)) {
            told(refusal->reason);
            // A newer program's state is left for it.
            if (!refusal->otherVersion)
                RemoveSlot(folder, name);
            continue;
        }
        SessionRecord record = std::get<SessionRecord>(std::move(decoded));
        auto picture = BringBackPicture(
            record.source, PicturePath(folder, name, record.source.digest), templatePicture);
        if (auto *why = std::get_if<QString>(&picture)) {
            told(*why);
            RemoveSlot(folder, name);
            continue;
        }
        record.field.canvas.picture = std::get<QByteArray>(std::move(picture));
        // A file-kind picture's path becomes the canvas's source file again, because sourceOf
        // needs it on the next write.
        if (record.source.kind == PictureSource::Kind::File)
            record.field.canvas.sourceFile = record.source.path;
        offered = KeptSession{std::move(record), name};
    }
    return offered;
}

} // namespace mimora
