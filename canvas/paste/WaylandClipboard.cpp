#include "canvas/paste/WaylandClipboard.h"

#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace mimora {

namespace {

// Each poll wakes at least this often, so a deadline far off is still checked.
constexpr qint64 kLongestPollMs = 1000;

int PollTimeout(const QDeadlineTimer &deadline)
{
    const qint64 remaining = deadline.remainingTime(); // -1: no deadline
    return int(remaining < 0 ? kLongestPollMs : std::min(remaining, kLongestPollMs));
}

} // namespace

struct WaylandClipboard::Listeners
{
    static void global(void *data, wl_registry *registry, uint32_t name, const char *interface,
                       uint32_t)
    {
        auto *self = static_cast<WaylandClipboard *>(data);
        const QByteArray which(interface);
        // Version 1 of each is all the reader needs; the first seat is the one a person uses.
        if (which == wl_seat_interface.name && !self->m_seat)
            self->m_seat =
                static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        else if (which == zwlr_data_control_manager_v1_interface.name && !self->m_manager)
            self->m_manager = static_cast<zwlr_data_control_manager_v1 *>(
                wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 1));
    }
    static void globalRemove(void *, wl_registry *, uint32_t) {}

    static void offered(void *data, zwlr_data_control_offer_v1 *offer, const char *type)
    {
        QStringList &types = static_cast<WaylandClipboard *>(data)->m_offers[offer];
        const QString name = QString::fromUtf8(type);
        if (!types.contains(name))
            types.append(name);
    }

    static void dataOffer(void *data, zwlr_data_control_device_v1 *,
                          zwlr_data_control_offer_v1 *offer)
    {
        static const zwlr_data_control_offer_v1_listener listener{&Listeners::offered};
        static_cast<WaylandClipboard *>(data)->m_offers.insert(offer, {});
        zwlr_data_control_offer_v1_add_listener(offer, &listener, data);
    }

    static void selection(void *data, zwlr_data_control_device_v1 *,
                          zwlr_data_control_offer_v1 *offer)
    {
        auto *self = static_cast<WaylandClipboard *>(data);
        // Every earlier offer is replaced by this one (or by none).
        for (auto it = self->m_offers.begin(); it != self->m_offers.end();) {
            if (it.key() == offer) {
                ++it;
                continue;
            }
            zwlr_data_control_offer_v1_destroy(it.key());
            it = self->m_offers.erase(it);
        }
        self->m_selection = offer;
    }

    static void finished(void *data, zwlr_data_control_device_v1 *)
    {
        static_cast<WaylandClipboard *>(data)->m_selection = nullptr;
    }
};

WaylandClipboard::WaylandClipboard(const QByteArray &display, QDeadlineTimer deadline)
    : m_deadline(deadline)
{
    m_display = wl_display_connect(display.isEmpty() ? nullptr : display.constData());
    if (!m_display) {
        m_problem = ClipboardProblem::Unavailable;
        return;
    }
    static const wl_registry_listener registryListener{&Listeners::global,
                                                       &Listeners::globalRemove};
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &registryListener, this);
    if (!roundTrip())
        return;
    if (!m_manager || !m_seat) {
        m_problem = ClipboardProblem::Unavailable;
        return;
    }
    static const zwlr_data_control_device_v1_listener deviceListener{
        &Listeners::dataOffer, &Listeners::selection, &Listeners::finished};
    m_device = zwlr_data_control_manager_v1_get_data_device(m_manager, m_seat);
    zwlr_data_control_device_v1_add_listener(m_device, &deviceListener, this);
    // The compositor answers a new device with the clipboard's offer and its types.
    roundTrip();
}

WaylandClipboard::~WaylandClipboard()
{
    if (!m_display)
        return;
    for (auto it = m_offers.keyBegin(); it != m_offers.keyEnd(); ++it)
        zwlr_data_control_offer_v1_destroy(*it);
    if (m_device)
        zwlr_data_control_device_v1_destroy(m_device);
    if (m_manager)
        zwlr_data_control_manager_v1_destroy(m_manager);
    if (m_seat)
        wl_seat_destroy(m_seat);
    wl_registry_destroy(m_registry);
    // Closes our end of the connection; a pipe still open to an owner was closed by bytes().
    wl_display_disconnect(m_display);
}

QStringList WaylandClipboard::types()
{
    return m_selection ? m_offers.value(m_selection) : QStringList();
}

std::optional<QByteArray> WaylandClipboard::bytes(const QString &type, qint64 maxBytes)
{
    if (!m_selection || !m_offers.value(m_selection).contains(type))
        return std::nullopt;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return std::nullopt;
    zwlr_data_control_offer_v1_receive(m_selection, type.toUtf8().constData(), ends[1]);
    // The request carries a copy of the write end; ours must go, or the pipe never ends.
    ::close(ends[1]);
    std::optional<QByteArray> data = wl_display_flush(m_display) < 0 && errno != EAGAIN
                                         ? std::nullopt
                                         : readPipe(ends[0], maxBytes);
    ::close(ends[0]);
    return data;
}

std::optional<QByteArray> WaylandClipboard::readPipe(int fd, qint64 maxBytes)
{
    // Room for the most we take, claimed as address space only: pages count once written.
    QByteArray data;
    data.reserve(qsizetype(maxBytes));
    char chunk[1 << 16];
    for (;;) {
        if (m_deadline.hasExpired()) {
            m_problem = ClipboardProblem::Late;
            return std::nullopt;
        }
        // A message of ours the socket could not take at once goes out while we wait.
        wl_display_flush(m_display);
        pollfd pipe{fd, POLLIN, 0};
        if (::poll(&pipe, 1, PollTimeout(m_deadline)) <= 0)
            continue; // nothing yet, or a signal: the deadline decides
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (got == 0) { // the owner closed its end: all is there
            data.squeeze();
            return data;
        }
        if (data.size() + got > maxBytes) {
            m_problem = ClipboardProblem::TooLarge;
            return std::nullopt;
        }
        data.append(chunk, got);
    }
}

template <typename Done> bool WaylandClipboard::dispatchUntil(Done done)
{
    for (;;) {
        if (wl_display_dispatch_pending(m_display) < 0)
            return false;
        if (done())
            return true;
        if (m_deadline.hasExpired()) {
            m_problem = ClipboardProblem::Late;
            return false;
        }
        if (wl_display_flush(m_display) < 0 && errno != EAGAIN)
            return false;
        if (wl_display_prepare_read(m_display) != 0)
            continue; // events already queued: dispatch them first
        pollfd socket{wl_display_get_fd(m_display), POLLIN, 0};
        if (::poll(&socket, 1, PollTimeout(m_deadline)) > 0) {
            if (wl_display_read_events(m_display) < 0)
                return false;
        } else {
            wl_display_cancel_read(m_display);
        }
    }
}

bool WaylandClipboard::roundTrip()
{
    static const wl_callback_listener listener{
        [](void *data, wl_callback *, uint32_t) { *static_cast<bool *>(data) = true; }};
    bool done = false;
    wl_callback *callback = wl_display_sync(m_display);
    wl_callback_add_listener(callback, &listener, &done);
    const bool answered = dispatchUntil([&done] { return done; });
    wl_callback_destroy(callback);
    return answered;
}

} // namespace mimora
