#pragma once

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>

#include <chrono>
#include <cstdint>
#include <optional>

namespace mimora {

/**
 * Tells, for the program's whole run on X11, when another program last fetched from a selection
 * of ours: a request for data, or a step of a long (incremental) transfer, in which the other
 * program takes each piece off a window of its own. A clipboard manager fetches a picture when
 * it is copied and may still be busy with it when the program exits. Installs itself on the
 * running QGuiApplication for its lifetime; elsewhere than X11 it never sees a fetch.
 */
class ClipboardTransfers : public QAbstractNativeEventFilter
{
public:
    ClipboardTransfers();
    ~ClipboardTransfers() override;
    ClipboardTransfers(const ClipboardTransfers &) = delete;
    ClipboardTransfers &operator=(const ClipboardTransfers &) = delete;

    /** How long ago the last fetch was; nullopt before the first. */
    std::optional<std::chrono::milliseconds> sinceLast() const;

    /** Whether the X event (an xcb_generic_event_t) is a step of a fetch by another program. */
    bool isFetch(const void *event) const;

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override;

private:
    QElapsedTimer m_last;
    // Our own windows' ids: their property changes are no fetch.
    std::uint32_t m_idBase = 0;
    std::uint32_t m_idMask = 0;
};

} // namespace mimora
