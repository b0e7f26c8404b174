#pragma once

#include "history/session/SessionRecord.h"

#include <QByteArray>
#include <QString>

#include <variant>

namespace mimora {

/** The state file's contents: JSON text that names its format and version. */
QByteArray EncodeSession(const SessionRecord &record);

/** Why a state file was not taken, in a few words for a line on standard error. */
struct SessionRefusal
{
    QString reason;
    bool otherVersion = false; ///< this program's format, of a version it does not read
};

/**
 * The record a state file holds, or why it holds none: cut short, noise, another format or
 * version, values out of range. Never trusts a number: whatever it returns can be shown.
 */
std::variant<SessionRecord, SessionRefusal> DecodeSession(const QByteArray &bytes);

/** A state file larger than this is not read: it holds captions, never pictures. */
inline constexpr qint64 kSessionFileLimit = 4 << 20;

} // namespace mimora
