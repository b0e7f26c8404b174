#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace mimora {

/** Why a clipboard gave less than it offered. */
enum class ClipboardProblem
{
    None,
    Late,       // its owner did not hand it over within the time allowed
    TooLarge,   // the transfer grew past the size allowed
    Unavailable // the desktop lets no program read its clipboard off the UI thread
};

/** A clipboard as a paste reads it, perhaps slowly: the types it offers, then one's bytes. */
class ClipboardSource
{
public:
    virtual ~ClipboardSource() = default;
    /** The types offered; empty when nothing is, or the owner does not say in time. */
    virtual QStringList types() = 0;
    /** The bytes offered as type, or nullopt when refused, late or above maxBytes. */
    virtual std::optional<QByteArray> bytes(const QString &type, qint64 maxBytes) = 0;
    /** What went wrong so far, if anything. */
    virtual ClipboardProblem problem() const { return ClipboardProblem::None; }
};

} // namespace mimora
