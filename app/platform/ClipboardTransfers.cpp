/*
 * Records, from the raw X events Qt receives, when another program last fetched from one of our
 * selections. The constructor reads this connection's id base and mask and installs itself as a
 * filter; nativeEventFilter restarts m_last whenever isFetch accepts an event, and sinceLast
 * reports the time since.
 */
#include "app/platform/ClipboardTransfers.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

namespace mimora {

ClipboardTransfers::ClipboardTransfers()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11)
        return;
    const xcb_setup_t *setup = xcb_get_setup(x11->connection());
    m_idBase = setup->resource_id_base;
    m_idMask = setup->resource_id_mask;
    qGuiApp->installNativeEventFilter(this);
}

ClipboardTransfers::~ClipboardTransfers()
{
    if (qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
}

std::optional<std::chrono::milliseconds> ClipboardTransfers::sinceLast() const
{
    if (!m_last.isValid())
        return std::nullopt;
    return std::chrono::milliseconds(m_last.elapsed());
}

bool ClipboardTransfers::isFetch(const void *message) const
{
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // Masking with 0x7f clears the bit X sets on events sent by another client, so sent events are
    // classed like the others.
    switch (event->response_type & 0x7f) {
    case XCB_SELECTION_REQUEST:
        return true;
    case XCB_PROPERTY_NOTIFY: {
        const xcb_window_t window =
            reinterpret_cast<const xcb_property_notify_event_t *>(event)->window;
        // Every window this connection creates has an id equal to m_idBase outside m_idMask; a
        // property change on any other window counts as a fetch step.
        return (window & ~m_idMask) != m_idBase;
    }
    default:
        return false;
    }
}

bool ClipboardTransfers::nativeEventFilter(const QByteArray &type, void *message, qintptr *)
{
    if (type == "xcb_generic_event_t" && isFetch(message))
        m_last.start();
    // False lets Qt go on handling every event itself.
    return false;
}

} // namespace mimora
