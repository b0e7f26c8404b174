#include "app/platform/ClipboardHandover.h"

#include "app/platform/ProcessActivity.h"

#include <QAbstractNativeEventFilter>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QLoggingCategory>
#include <QMimeData>
#include <QTimer>

#include <xcb/res.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

namespace mimora {

Q_LOGGING_CATEGORY(lcHandover, "mimora.clipboard", QtWarningMsg)

namespace {

// A wait this long is told in a window of its own: the program's window has gone already.
constexpr std::chrono::milliseconds kTellAfter(400);
// How often the manager's CPU time is looked at, and how long it may stand still (a starved
// process on busy cores still gains a tick or two in this time) before the manager counts as
// done with what it fetched.
constexpr std::chrono::milliseconds kLookEvery(100);
constexpr std::chrono::milliseconds kIdleAfterWork(1500);

xcb_atom_t InternAtom(xcb_connection_t *connection, const char *name)
{
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t SelectionOwner(xcb_connection_t *connection, xcb_atom_t selection)
{
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection),
                                      nullptr),
        &std::free);
    return reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
}

/** The local process that owns the window, through the X-Resource extension; 0 when the
 *  server cannot tell (no extension, a remote client). */
std::int64_t ClientProcess(xcb_connection_t *connection, xcb_window_t window)
{
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection, &xcb_res_id);
    if (!extension || !extension->present)
        return 0;
    xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    std::unique_ptr<xcb_res_query_client_ids_reply_t, decltype(&std::free)> reply(
        xcb_res_query_client_ids_reply(connection, xcb_res_query_client_ids(connection, 1, &spec),
                                       nullptr),
        &std::free);
    if (!reply)
        return 0;
    for (auto it = xcb_res_query_client_ids_ids_iterator(reply.get()); it.rem;
         xcb_res_client_id_value_next(&it)) {
        if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) &&
            xcb_res_client_id_value_value_length(it.data) == 1)
            return *xcb_res_client_id_value_value(it.data);
    }
    return 0;
}

/** Watches Qt's X events during the handover: the manager's answer to our window ends the
 *  wait; its requests for data (and the steps of long transfers) mean it is busy. */
class HandoverWatch : public QAbstractNativeEventFilter
{
public:
    HandoverWatch(xcb_window_t window, const ClipboardTransfers &transfers,
                  std::chrono::milliseconds quiet, ProcessActivity manager)
        : m_window(window), m_transfers(transfers), m_quietAfterFetch(quiet),
          m_manager(std::move(manager))
    {
        m_quiet.setSingleShot(true);
        QObject::connect(&m_quiet, &QTimer::timeout, &m_loop, &QEventLoop::quit);
        m_look.setInterval(kLookEvery);
        QObject::connect(&m_look, &QTimer::timeout, &m_loop, [this] { lookAtManager(); });
    }

    // firstQuiet: how long the manager may stay quiet before its first fetch in the wait.
    HandoverOutcome wait(std::chrono::milliseconds firstQuiet, std::chrono::milliseconds limit,
                         const std::function<void()> &tellWaiting)
    {
        m_deadline.setRemainingTime(limit);
        m_clock.start();
        QTimer::singleShot(limit, &m_loop, [this] { timeOut(); });
        if (tellWaiting)
            QTimer::singleShot(kTellAfter, &m_loop, tellWaiting);
        m_quiet.setInterval(firstQuiet);
        m_quiet.start();
        if (m_manager.watching())
            m_look.start();
        m_loop.exec();
        m_look.stop();
        m_finished = true;
        return m_outcome;
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) == XCB_SELECTION_NOTIFY) {
            if (reinterpret_cast<const xcb_selection_notify_event_t *>(event)->requestor !=
                m_window)
                return false;
            m_outcome = HandoverOutcome::Confirmed;
            m_loop.quit();
            return true;
        }
        if (!m_transfers.isFetch(message))
            return false;
        // Once the wait is over, no more encoding: the program is about to let go.
        if (m_finished)
            return (event->response_type & 0x7f) == XCB_SELECTION_REQUEST;
        ++m_events;
        qCDebug(lcHandover, "fetch at %lld ms", m_clock.elapsed());
        // Qt answers each request before the loop sees a timer again, and encoding a large
        // picture takes a while: the limit is checked here too, and quiet counts from when Qt
        // has answered.
        if (m_deadline.hasExpired()) {
            timeOut();
            return false;
        }
        m_quiet.stop();
        m_quiet.setInterval(m_quietAfterFetch);
        QMetaObject::invokeMethod(&m_quiet, qOverload<>(&QTimer::start), Qt::QueuedConnection);
        return false;
    }

    int events() const { return m_events; }

private:
    // A manager busy with what it fetched keeps the wait going as a fetch does.
    void lookAtManager()
    {
        if (!m_manager.workedSinceLastLook())
            return;
        if (!m_working)
            qCDebug(lcHandover, "the manager works at %lld ms", m_clock.elapsed());
        m_working = true;
        m_quiet.setInterval(m_quietAfterFetch);
        m_quiet.start();
    }

    void timeOut()
    {
        m_outcome = HandoverOutcome::TimedOut;
        m_loop.quit();
    }

    xcb_window_t m_window;
    const ClipboardTransfers &m_transfers;
    std::chrono::milliseconds m_quietAfterFetch;
    QEventLoop m_loop;
    QTimer m_quiet;
    QTimer m_look;
    ProcessActivity m_manager;
    bool m_working = false;
    QDeadlineTimer m_deadline;
    QElapsedTimer m_clock;
    HandoverOutcome m_outcome = HandoverOutcome::Quiet;
    bool m_finished = false;
    int m_events = 0;
};

/** A manager that keeps pictures as they are copied (xfce4-clipman) may still be busy with
 *  the last one at exit, asking for nothing while it decodes it before it asks again: the
 *  larger the picture, the longer such a pause may be (13 s after it took a PNG of 36 million
 *  pixels of noise, on two busy cores). A picture made when asked for counts by its pixels,
 *  data made beforehand (an animation's GIF and PNG) by its bytes. */
std::chrono::milliseconds QuietFor(const QMimeData *offered, std::chrono::milliseconds quiet)
{
    constexpr std::chrono::milliseconds kPerMegapixel(400);
    constexpr std::chrono::milliseconds kPerMegabyte(30);
    if (!offered)
        return quiet;
    const QImage image = qvariant_cast<QImage>(offered->imageData());
    if (!image.isNull())
        return quiet + kPerMegapixel * (qint64(image.width()) * image.height() / 1'000'000);
    qint64 bytes = 0;
    for (const QString &format : offered->formats())
        bytes += offered->data(format).size();
    return quiet + kPerMegabyte * (bytes >> 20);
}

} // namespace

HandoverOutcome HandClipboardToManager(const ClipboardTransfers &transfers,
                                       const std::function<void()> &tellWaiting,
                                       std::chrono::milliseconds quiet,
                                       std::chrono::milliseconds limit)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Wayland has no hand-over: a manager there copies what is offered when it is offered.
    if (!x11 || !clipboard->ownsClipboard())
        return HandoverOutcome::NotNeeded;
    xcb_connection_t *connection = x11->connection();
    const xcb_atom_t selection = InternAtom(connection, "CLIPBOARD_MANAGER");
    const xcb_window_t owner = SelectionOwner(connection, selection);
    if (owner == XCB_WINDOW_NONE)
        return HandoverOutcome::NotNeeded;

    // The manager answers to a window of ours; Qt's own handover uses Qt's.
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window,
                      xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    // Where the manager's CPU time can be read, it tells when the manager is done; elsewhere
    // the wait guesses from the size of what was fetched.
    ProcessActivity manager(ClientProcess(connection, owner));
    const std::chrono::milliseconds afterFetch = manager.watching()
                                                     ? std::max(quiet, kIdleAfterWork)
                                                     : QuietFor(clipboard->mimeData(), quiet);
    // A manager that fetched the content a while ago may be done with it; one that is fetching
    // or has just fetched may still be busy.
    const std::optional<std::chrono::milliseconds> since = transfers.sinceLast();
    const std::chrono::milliseconds firstQuiet =
        since ? std::max(quiet, afterFetch - *since) : quiet;
    HandoverWatch watch(window, transfers, afterFetch, std::move(manager));
    qGuiApp->installNativeEventFilter(&watch);
    xcb_convert_selection(connection, window, selection, InternAtom(connection, "SAVE_TARGETS"),
                          InternAtom(connection, "_MIMORA_SAVE_TARGETS"), XCB_CURRENT_TIME);
    xcb_flush(connection);
    QElapsedTimer clock;
    clock.start();
    const HandoverOutcome outcome = watch.wait(firstQuiet, limit, tellWaiting);
    xcb_destroy_window(connection, window);
    xcb_flush(connection);
    static const char *const kNames[] = {"not needed", "confirmed", "quiet", "timed out"};
    qCDebug(lcHandover, "handover to the clipboard manager: %s after %d events in %lld ms",
            kNames[static_cast<int>(outcome)], watch.events(), clock.elapsed());

    // Letting go now is what exiting does a moment later; only Qt's repeated handover is
    // skipped. A manager that has taken the clipboard over meanwhile keeps it.
    QCoreApplication::processEvents();
    qGuiApp->removeNativeEventFilter(&watch);
    if (clipboard->ownsClipboard())
        clipboard->clear();
    return outcome;
}

} // namespace mimora
