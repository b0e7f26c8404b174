/*
 * Reads the X11 CLIPBOARD selection by asking its owner to convert it into a property of a hidden
 * window of our own, then reading that property back. types() asks for TARGETS and turns the
 * returned atoms into names, and bytes() asks for one format. Both go through transfer(), which
 * waits for SelectionNotify, checks the size before fetching and hands INCR answers to
 * incrementalTransfer(), which collects steps from PropertyNotify events. Every wait passes
 * through nextEvent(), and deadline or size failures are recorded in m_problem.
 */
#include "canvas/paste/X11Clipboard.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <poll.h>

namespace mimora {

namespace {

// xcb allocates replies and events with malloc, so the holder releases them with std::free when it
// goes out of scope.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> Owned(T *reply)
{
    return Reply<T>(reply, &std::free);
}

// Whole properties are asked for in one request; the server sends what there is.
constexpr uint32_t kWholeProperty = UINT32_MAX / 4;

} // namespace

X11Clipboard::X11Clipboard(const QByteArray &display, QDeadlineTimer deadline)
    : m_deadline(deadline)
{
    // A null name makes xcb use $DISPLAY. A failed connection still yields an object, so its error
    // state is checked; m_window then stays 0, and types() and bytes() return nothing.
    m_connection = xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
    if (xcb_connection_has_error(m_connection))
        return;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    if (!screen)
        return;
    // An unmapped window of our own receives the owner's answers in its properties.
    m_window = xcb_generate_id(m_connection);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // The window is input-only, 1×1 and never mapped. The property-change mask is what delivers
    // the PropertyNotify events that incremental transfers wait on.
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
}

X11Clipboard::~X11Clipboard()
{
    // Ends any transfer still under way: the owner's next write fails on the gone window.
    xcb_disconnect(m_connection);
}

// Each name is interned once per connection. A failed request caches XCB_ATOM_NONE, so it is not
// asked for again.
X11Clipboard::Atom X11Clipboard::atom(const QByteArray &name)
{
    if (const auto found = m_atoms.constFind(name); found != m_atoms.constEnd())
        return *found;
    const auto reply = Owned(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(name.size()), name.constData()),
        nullptr));
    const Atom value = reply ? reply->atom : Atom(XCB_ATOM_NONE);
    m_atoms.insert(name, value);
    return value;
}

QStringList X11Clipboard::types()
{
    Atom type = XCB_ATOM_NONE;
    // TARGETS lists the owner's formats as 32-bit atoms, and 64 KiB caps the list at 16384 of
    // them.
    const std::optional<QByteArray> list =
        m_window ? transfer(atom("TARGETS"), 1 << 16, &type) : std::nullopt;
    if (!list || type != XCB_ATOM_ATOM)
        return {};
    // One round trip for all the names.
    const auto *atoms = reinterpret_cast<const xcb_atom_t *>(list->constData());
    // A 12-byte reply holds 3 atoms; a trailing partial atom is dropped by the division.
    const int count = int(list->size() / sizeof(xcb_atom_t));
    QList<xcb_get_atom_name_cookie_t> cookies;
    for (int i = 0; i < count; ++i)
        cookies.append(xcb_get_atom_name(m_connection, atoms[i]));
    QStringList names;
    for (const xcb_get_atom_name_cookie_t cookie : cookies) {
        const auto reply = Owned(xcb_get_atom_name_reply(m_connection, cookie, nullptr));
        if (!reply)
            continue;
        const QString name = QString::fromLatin1(xcb_get_atom_name_name(reply.get()),
                                                 xcb_get_atom_name_name_length(reply.get()));
        if (!names.contains(name))
            names.append(name);
    }
    return names;
}

std::optional<QByteArray> X11Clipboard::bytes(const QString &type, qint64 maxBytes)
{
    if (!m_window)
        return std::nullopt;
    return transfer(atom(type.toLatin1()), maxBytes);
}

std::optional<QByteArray> X11Clipboard::transfer(Atom target, qint64 maxBytes, Atom *type)
{
    const Atom property = atom("MIMORA_PASTE");
    // Clearing the property first means nothing left by an earlier transfer can be read as this
    // answer.
    xcb_delete_property(m_connection, m_window, property);
    xcb_convert_selection(m_connection, m_window, atom("CLIPBOARD"), target, property,
                          XCB_CURRENT_TIME);
    xcb_flush(m_connection);
    const auto notify =
        Owned(static_cast<xcb_selection_notify_event_t *>(nextEvent(XCB_SELECTION_NOTIFY)));
    if (!notify)
        return std::nullopt;
    if (notify->property == XCB_ATOM_NONE)
        return std::nullopt; // refused, or nobody owns the clipboard

    // Its size first, so that a transfer too large is never fetched.
    const auto head = Owned(xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 0, m_window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
        nullptr));
    if (!head)
        return std::nullopt;
    if (type)
        *type = head->type;
    if (head->type == atom("INCR")) {
        // The owner announces a lower bound of the size, then writes the data in steps,
        // each once we delete what came before.
        const auto bound = Owned(xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 1, m_window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1),
            nullptr));
        // Reading the bound with delete set removes the property, which is the owner's cue to send
        // the first step, and the flush sends that request at once. A bound that is missing or
        // shorter than 4 bytes counts as 0.
        const qint64 announced =
            bound && xcb_get_property_value_length(bound.get()) >= 4
                ? *static_cast<const uint32_t *>(xcb_get_property_value(bound.get()))
                : 0;
        xcb_flush(m_connection);
        return incrementalTransfer(announced, maxBytes);
    }
    // A zero-length read reports the whole size in bytes_after. For example, 300 KiB against a
    // maxBytes of 256 KiB fails here before any data is fetched.
    if (qint64(head->bytes_after) > maxBytes) {
        m_problem = ClipboardProblem::TooLarge;
        return std::nullopt;
    }
    const auto whole =
        Owned(xcb_get_property_reply(m_connection,
                                     xcb_get_property(m_connection, 1, m_window, property,
                                                      XCB_GET_PROPERTY_TYPE_ANY, 0, kWholeProperty),
                                     nullptr));
    if (!whole)
        return std::nullopt;
    return QByteArray(static_cast<const char *>(xcb_get_property_value(whole.get())),
                      xcb_get_property_value_length(whole.get()));
}

std::optional<QByteArray> X11Clipboard::incrementalTransfer(qint64 announced, qint64 maxBytes)
{
    if (announced > maxBytes) {
        m_problem = ClipboardProblem::TooLarge;
        return std::nullopt;
    }
    const Atom property = atom("MIMORA_PASTE");
    // Room for the most we take, claimed as address space only: pages count once written, and
    // the steps never copy what came before, so memory stays what has arrived.
    QByteArray data;
    data.reserve(qsizetype(maxBytes));
    for (;;) {
        const auto change =
            Owned(static_cast<xcb_property_notify_event_t *>(nextEvent(XCB_PROPERTY_NOTIFY)));
        if (!change)
            return std::nullopt;
        // Our own deletes raise PropertyNotify too, so only a new value of our property counts as
        // a step.
        if (change->atom != property || change->state != XCB_PROPERTY_NEW_VALUE)
            continue;
        // Reading with delete set removes the step, which cues the owner to write the next one,
        // and the flush sends that at once.
        const auto step = Owned(
            xcb_get_property_reply(m_connection,
                                   xcb_get_property(m_connection, 1, m_window, property,
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, kWholeProperty),
                                   nullptr));
        xcb_flush(m_connection);
        if (!step)
            return std::nullopt;
        const int length = xcb_get_property_value_length(step.get());
        if (length == 0) { // an empty step ends the transfer
            data.squeeze();
            return data;
        }
        // This is checked before appending, so data never exceeds maxBytes. For example, 250 KiB
        // held plus a 10 KiB step fails against 256 KiB.
        if (data.size() + qint64(length) > maxBytes) {
            m_problem = ClipboardProblem::TooLarge;
            return std::nullopt;
        }
        data.append(static_cast<const char *>(xcb_get_property_value(step.get())), length);
    }
}

void *X11Clipboard::nextEvent(int responseType)
{
    for (;;) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            // The top bit marks an event sent by another client, as the owner's SelectionNotify
            // is, so it is masked off before comparing.
            if ((event->response_type & 0x7f) == responseType)
                return event;
            std::free(event);
        }
        if (xcb_connection_has_error(m_connection))
            return nullptr;
        // QDeadlineTimer reports -1 for a deadline that never expires, so only 0 means late.
        const qint64 remaining = m_deadline.remainingTime();
        if (remaining == 0) {
            m_problem = ClipboardProblem::Late;
            return nullptr;
        }
        // Sleeps until the server writes or the timeout runs out, then loops to read events and
        // check the deadline again.
        pollfd socket{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        ::poll(&socket, 1, int(std::min<qint64>(remaining, 1000)));
    }
}

} // namespace mimora
