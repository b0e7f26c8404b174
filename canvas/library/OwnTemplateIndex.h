#pragma once

#include "canvas/decode/PictureFormat.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

namespace mimora {

/** A template the user added: its name as typed, its stored file and the canvas size it sets. */
struct OwnTemplate
{
    QString name;
    QString file; // a name made by NewStoredFileName, inside the templates folder
    QSize display;
};

/** More would make the list slow to scan; the store refuses to add past it. */
inline constexpr int kMaxOwnTemplates = 300;

/** What an index file held: the usable entries, and one line for each thing skipped. */
struct TemplateIndex
{
    QList<OwnTemplate> entries;
    QStringList problems;
};

/** The index file's bytes (JSON) for entries, in order. */
QByteArray WriteTemplateIndex(const QList<OwnTemplate> &entries);

/**
 * Reads an index file. An entry without a name, with a file name the store did not make, a
 * file already listed or a size outside 1 … 32767 is skipped, and so is everything past
 * kMaxOwnTemplates; unreadable bytes give no entries. Each skip adds a problem line.
 */
TemplateIndex ReadTemplateIndex(const QByteArray &bytes);

/**
 * Whether name is one NewStoredFileName makes: 16 hex digits and a picture extension. Names
 * typed by people never reach the file system, so no index can point outside its folder.
 */
bool IsStoredFileName(const QString &name);

/** A stored file's name from 64 random bits, with the extension of format. */
QString NewStoredFileName(PictureFormat format, quint64 random);

/** The name offered for a new template: the source file's base name, else the date and time. */
QString DefaultTemplateName(const QString &sourcePath, const QDateTime &now);

} // namespace mimora
