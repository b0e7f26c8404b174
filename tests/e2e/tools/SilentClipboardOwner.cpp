// A clipboard owner that lists picture types but never hands any of them over, as a stuck or
// hostile program would. With --silent it does not even list them. Prints "owner" once it
// owns the clipboard, then waits to be killed.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Interns the atom and waits for its reply. It gives XCB_ATOM_NONE when no reply arrives, and
// frees the reply because xcb leaves that to the caller.
xcb_atom_t Atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

} // namespace

int main(int argc, char **argv)
{
    // Only the first argument is looked at; with no argument or any other one, TARGETS requests
    // are still answered.
    const bool silent = argc > 1 && std::string(argv[1]) == "--silent";
    // A null display name connects to the display named by the DISPLAY environment variable; a
    // failed connection ends the program with status 1.
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 1;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    // A 1x1 input-only window that is never mapped; it exists only to own the selection and so
    // receive SelectionRequest events.
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t clipboard = Atom(connection, "CLIPBOARD");
    const xcb_atom_t targets = Atom(connection, "TARGETS");
    // TARGETS leads the list, followed by the twelve picture types, 13 atoms in all.
    std::vector<xcb_atom_t> offered{targets};
    for (const char *type : {"image/png", "image/jpeg", "image/bmp", "image/gif", "image/webp",
                             "image/tiff", "image/x-icon", "image/x-bmp", "image/x-ms-bmp",
                             "image/x-win-bitmap", "image/x-portable-pixmap", "image/avif"})
        offered.push_back(Atom(connection, type));
    // Setting the owner has no reply and the server may not grant it, so the owner is read back;
    // only when it is this window does "owner" get printed.
    xcb_set_selection_owner(connection, window, clipboard, XCB_CURRENT_TIME);
    xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, clipboard), nullptr);
    if (!owner || owner->owner != window)
        return 1;
    std::free(owner);
    std::printf("owner\n");
    std::fflush(stdout);

    // Blocks until an event arrives; it returns null only when the connection breaks, which ends
    // the loop with status 0.
    while (xcb_generic_event_t *event = xcb_wait_for_event(connection)) {
        // The top bit of response_type marks events sent with SendEvent, so it is masked off
        // before comparing; with --silent even TARGETS goes unanswered.
        if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST && !silent) {
            const auto *request = reinterpret_cast<xcb_selection_request_event_t *>(event);
            if (request->target == targets) {
                // Writes the 13 atoms as 32-bit ATOM items into the property the requestor named,
                // replacing whatever was there.
                xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor,
                                    request->property, XCB_ATOM_ATOM, 32, uint32_t(offered.size()),
                                    offered.data());
                // The SelectionNotify copies the request's time, requestor, selection, target and
                // property so that the requestor can match it to its request.
                xcb_selection_notify_event_t notify{};
                notify.response_type = XCB_SELECTION_NOTIFY;
                notify.time = request->time;
                notify.requestor = request->requestor;
                notify.selection = request->selection;
                notify.target = request->target;
                notify.property = request->property;
                xcb_send_event(connection, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                               reinterpret_cast<const char *>(&notify));
                // Nothing waits for a reply here, so without the flush the property change and the
                // notify would stay buffered while the loop blocks in xcb_wait_for_event.
                xcb_flush(connection);
            }
            // Every other request is left unanswered.
        }
        // Each event from xcb_wait_for_event is allocated for the caller, who must free it.
        std::free(event);
    }
    return 0;
}
