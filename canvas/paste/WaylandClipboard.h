#pragma once

#include "canvas/paste/ClipboardSource.h"

#include <QDeadlineTimer>
#include <QHash>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct zwlr_data_control_manager_v1;
struct zwlr_data_control_device_v1;
struct zwlr_data_control_offer_v1;

namespace mimora {

/**
 * The Wayland clipboard read over a connection of its own through the compositor's clipboard
 * control interface (wlroots' data-control: sway and others), so that it can run on a worker
 * while the window goes on answering. The core protocol hands the clipboard only to the client
 * with the keyboard focus, and Qt reads it on the UI thread; this needs no focus. Every wait,
 * for the compositor or for the owner's writes into the pipe, ends at one deadline, and a
 * transfer is abandoned as soon as it grows past the size asked for. Where the compositor has
 * no such interface, problem() says Unavailable and nothing is offered.
 */
class WaylandClipboard final : public ClipboardSource
{
public:
    /** Connects to display (empty: $WAYLAND_DISPLAY); nothing is waited for after deadline. */
    WaylandClipboard(const QByteArray &display, QDeadlineTimer deadline);
    ~WaylandClipboard() override;
    WaylandClipboard(const WaylandClipboard &) = delete;
    WaylandClipboard &operator=(const WaylandClipboard &) = delete;

    QStringList types() override;
    std::optional<QByteArray> bytes(const QString &type, qint64 maxBytes) override;
    ClipboardProblem problem() const override { return m_problem; }

private:
    /** Dispatches the compositor's events until done() holds; false when late or cut off. */
    template <typename Done> bool dispatchUntil(Done done);
    /** Waits, within the deadline, until the compositor has answered all sent before. */
    bool roundTrip();
    std::optional<QByteArray> readPipe(int fd, qint64 maxBytes);

    // The listeners' way in: libwayland calls C functions with this as their data.
    struct Listeners;
    friend struct Listeners;

    wl_display *m_display = nullptr;
    wl_registry *m_registry = nullptr;
    wl_seat *m_seat = nullptr;
    zwlr_data_control_manager_v1 *m_manager = nullptr;
    zwlr_data_control_device_v1 *m_device = nullptr;
    // Every offer the compositor introduced and not yet replaced, with its types in order.
    QHash<zwlr_data_control_offer_v1 *, QStringList> m_offers;
    zwlr_data_control_offer_v1 *m_selection = nullptr;
    bool m_selectionKnown = false;
    QDeadlineTimer m_deadline;
    ClipboardProblem m_problem = ClipboardProblem::None;
};

} // namespace mimora
