/*
 * Turns the user's template list into a JSON index file and reads one back. Reading checks every
 * entry, keeps those that pass and writes one problem line for each entry it skips. Stored picture
 * names come from NewStoredFileName as 16 hex digits plus an extension, and IsStoredFileName
 * accepts only that shape. This is why a name read from the index can only name a file directly
 * inside the templates folder.
 */
#include "canvas/library/OwnTemplateIndex.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

namespace mimora {

namespace {

// Written into the root object under "format"; reading does not look at it.
constexpr int kIndexFormat = 1;
// The largest width or height accepted for an entry's display size, on either side.
constexpr int kLargestSide = 32767;

// Every extension returned here is in IsStoredFileName's pattern. PNG and unrecognised data (None)
// both fall through to "png", so a name made for any format still passes the check.
QString Extension(PictureFormat format)
{
    switch (format) {
    case PictureFormat::Jpeg:
        return QStringLiteral("jpg");
    case PictureFormat::Bmp:
        return QStringLiteral("bmp");
    case PictureFormat::Gif:
        return QStringLiteral("gif");
    case PictureFormat::Icon:
        return QStringLiteral("ico");
    case PictureFormat::Cursor:
        return QStringLiteral("cur");
    case PictureFormat::Pcx256:
    case PictureFormat::PcxMono:
        return QStringLiteral("pcx");
    case PictureFormat::Webp:
        return QStringLiteral("webp");
    case PictureFormat::Png:
    case PictureFormat::None:
        break;
    }
    return QStringLiteral("png");
}

} // namespace

QByteArray WriteTemplateIndex(const QList<OwnTemplate> &entries)
{
    QJsonArray list;
    for (const OwnTemplate &entry : entries) {
        // Each entry becomes an object with the same four keys that ReadTemplateIndex looks up:
        // name, file, width and height.
        list.append(QJsonObject{{QStringLiteral("name"), entry.name},
                                {QStringLiteral("file"), entry.file},
                                {QStringLiteral("width"), entry.display.width()},
                                {QStringLiteral("height"), entry.display.height()}});
    }
    const QJsonObject root{{QStringLiteral("format"), kIndexFormat},
                           {QStringLiteral("templates"), list}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

TemplateIndex ReadTemplateIndex(const QByteArray &bytes)
{
    TemplateIndex index;
    QJsonParseError error;
    // If the parse fails, or the top level is not an object, document.object() gives an empty
    // object. Its "templates" is then not an array, so both cases end in the single "damaged" line
    // with no entries.
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    const QJsonObject root = document.object();
    if (error.error != QJsonParseError::NoError ||
        !root.value(QStringLiteral("templates")).isArray()) {
        index.problems.append(QStringLiteral("the template index is damaged"));
        return index;
    }
    QSet<QString> files;
    const QJsonArray list = root.value(QStringLiteral("templates")).toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        // The cap is tested before each item, so it counts only kept entries. With exactly 300
        // valid items there is no problem line. With 301 the last one is refused with one line.
        // Skipped items do not use up the 300.
        if (index.entries.size() == kMaxOwnTemplates) {
            index.problems.append(
                QStringLiteral("only the first %1 templates are kept").arg(kMaxOwnTemplates));
            break;
        }
        // A non-object item becomes an empty object and is skipped for having no name. A missing
        // or non-numeric width or height reads as 0 and fails the range check.
        const QJsonObject item = list.at(i).toObject();
        const QString name = item.value(QStringLiteral("name")).toString();
        const QString file = item.value(QStringLiteral("file")).toString();
        const QSize display(item.value(QStringLiteral("width")).toInt(),
                            item.value(QStringLiteral("height")).toInt());
        const auto skip = [&](const QString &why) {
            // The position is counted from one: the third item in the array is reported as
            // "template 3 skipped: …".
            index.problems.append(QStringLiteral("template %1 skipped: %2").arg(i + 1).arg(why));
        };
        // The checks run in this order and only the first failure is reported, so an unnamed entry
        // with a bad file name gets only the "no name" line.
        if (name.isEmpty())
            skip(QStringLiteral("it has no name"));
        else if (!IsStoredFileName(file))
            skip(QStringLiteral("its file name is not one of ours"));
        else if (files.contains(file))
            skip(QStringLiteral("its file is listed twice"));
        else if (display.width() < 1 || display.height() < 1 || display.width() > kLargestSide ||
                 display.height() > kLargestSide)
            skip(QStringLiteral("its size is out of range"));
        else {
            // Only accepted entries claim their file. If an entry is skipped for its size, a later
            // entry listing the same file can still be kept.
            files.insert(file);
            index.entries.append({name, file, display});
        }
    }
    return index;
}

bool IsStoredFileName(const QString &name)
{
    // \A and \z anchor the pattern to the whole string, and only lower-case hex digits are
    // allowed. No slash, dot-dot or upper-case variant can match. The expression is compiled once
    // on the first call.
    static const QRegularExpression pattern(
        QStringLiteral("\\A[0-9a-f]{16}\\.(jpg|png|gif|webp|bmp|ico|cur|pcx)\\z"));
    return pattern.match(name).hasMatch();
}

QString NewStoredFileName(PictureFormat format, quint64 random)
{
    // The value is written in base 16, padded with zeros to 16 digits, which is always 16 because
    // 64 bits fill exactly 16 hex digits. For example, 255 with PNG gives "00000000000000ff.png".
    return QStringLiteral("%1.%2").arg(random, 16, 16, QLatin1Char('0')).arg(Extension(format));
}

QString DefaultTemplateName(const QString &sourcePath, const QDateTime &now)
{
    // completeBaseName drops only the last suffix: "cat.final.png" gives "cat.final". A path such
    // as ".png" has an empty base, so it gets the timestamp, as an empty path does.
    const QString base = QFileInfo(sourcePath).completeBaseName();
    if (!sourcePath.isEmpty() && !base.isEmpty())
        return base;
    return now.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
}

} // namespace mimora
