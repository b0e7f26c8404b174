#pragma once

#include "canvas/paste/ClipboardSource.h"

#include <QDeadlineTimer>
#include <QHash>

#include <cstdint>

struct xcb_connection_t;

namespace mimora {

/**
 * The X11 clipboard read over a connection of its own, so that it can run on a worker thread
 * while the window goes on answering: every wait for the owner ends at one deadline, and a
 * transfer is abandoned as soon as it grows past the size asked for (long transfers arrive
 * in steps). Qt's own reads wait up to 5 s per type on the UI thread, and read a transfer whole
 * before anyone can see its size.
 */
class X11Clipboard final : public ClipboardSource
{
public:
    /** Connects to display (empty: $DISPLAY); nothing is waited for after deadline. */
    X11Clipboard(const QByteArray &display, QDeadlineTimer deadline);
    ~X11Clipboard() override;
    X11Clipboard(const X11Clipboard &) = delete;
    X11Clipboard &operator=(const X11Clipboard &) = delete;

    QStringList types() override;
    std::optional<QByteArray> bytes(const QString &type, qint64 maxBytes) override;
    ClipboardProblem problem() const override { return m_problem; }

private:
    using Atom = uint32_t;
    Atom atom(const QByteArray &name);
    std::optional<QByteArray> transfer(Atom target, qint64 maxBytes, Atom *type = nullptr);
    std::optional<QByteArray> incrementalTransfer(qint64 announced, qint64 maxBytes);
    /** The next event of responseType for us (free() it), or null when late or cut off. */
    void *nextEvent(int responseType);

    xcb_connection_t *m_connection = nullptr;
    uint32_t m_window = 0;
    QDeadlineTimer m_deadline;
    QHash<QByteArray, Atom> m_atoms;
    ClipboardProblem m_problem = ClipboardProblem::None;
};

} // namespace mimora
