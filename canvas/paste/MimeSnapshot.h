#pragma once

#include "canvas/paste/ClipboardSource.h"

#include <QHash>

class QMimeData;

namespace mimora {

/**
 * A clipboard's offer read at once, on the UI thread, for a paste that continues on a worker:
 * only for an offer held in this process (its own copy, the headless platform), which costs no
 * wait for another program. Only what a paste asks for is read: the file list and the best
 * picture type.
 */
class MimeSnapshot final : public ClipboardSource
{
public:
    explicit MimeSnapshot(const QMimeData *offer);

    QStringList types() override { return m_types; }
    std::optional<QByteArray> bytes(const QString &type, qint64 maxBytes) override;
    ClipboardProblem problem() const override { return m_problem; }

private:
    QStringList m_types;
    QHash<QString, QByteArray> m_bytes;
    ClipboardProblem m_problem = ClipboardProblem::None;
};

} // namespace mimora
