"""What the random input run sees of the program besides its pixels: its top-level windows
(dialogs, menus) on the X server, whether its event loop answers, and its memory."""

import select
import time

from Xlib import X, display, error, protocol


class Shown:
    """One of the program's top-level windows as mapped on the screen."""

    def __init__(self, window, title, kinds, modal, popup, geometry):
        self.window = window
        self.id = window.id
        self.title = title
        self.kinds = kinds  # the _NET_WM_WINDOW_TYPE names without their prefix, e.g. "DIALOG"
        self.modal = modal
        self.popup = popup  # override-redirect: a menu, a tooltip, a drag's picture
        self.geometry = geometry  # (x, y, width, height) on the screen

    def is_menu(self):
        # Qt marks its popup menus only as override-redirect; tooltips are a line high.
        return self.popup and not self.is_passing()

    def is_passing(self):
        """Tooltips and the like, which go away by themselves and take no keys."""
        return bool({"TOOLTIP", "NOTIFICATION", "DND"} & set(self.kinds)) or \
            (self.popup and self.geometry[3] < 40)


class Watch:
    """A connection of its own to the program's display."""

    def __init__(self, display_name):
        self.display = display.Display(display_name)
        # A window may go between being listed and being asked: the asking fails, not this.
        self.display.set_error_handler(lambda *_: None)
        self.root = self.display.screen().root
        # Qt answers a ping by sending it back to the root window for whoever listens there.
        self.root.change_attributes(
            event_mask=X.StructureNotifyMask | X.SubstructureNotifyMask)
        names = ("_NET_WM_PID", "_NET_WM_NAME", "UTF8_STRING", "_NET_WM_WINDOW_TYPE",
                 "_NET_WM_STATE", "_NET_WM_STATE_MODAL", "WM_PROTOCOLS", "_NET_WM_PING")
        self.atom = {name: self.display.intern_atom(name) for name in names}
        self.atom_names = {}
        self.stamp = 0

    def _name(self, atom):
        if atom not in self.atom_names:
            self.atom_names[atom] = self.display.get_atom_name(atom)
        return self.atom_names[atom]

    def _property(self, window, name, kind=X.AnyPropertyType):
        reply = window.get_full_property(self.atom[name], kind)
        return reply.value if reply else None

    def windows_of(self, pid):
        """The program's mapped top-level windows, in stacking order (bottom first)."""
        found = []
        for window in self.root.query_tree().children:
            try:
                attributes = window.get_attributes()
                if attributes.map_state != X.IsViewable:
                    continue
                pids = self._property(window, "_NET_WM_PID")
                if pids is None or len(pids) == 0 or pids[0] != pid:
                    continue
                title = self._property(window, "_NET_WM_NAME", self.atom["UTF8_STRING"])
                types = self._property(window, "_NET_WM_WINDOW_TYPE") or []
                states = self._property(window, "_NET_WM_STATE") or []
                g = window.get_geometry()
                found.append(Shown(
                    window, title.decode(errors="replace") if title else "",
                    [self._name(t).removeprefix("_NET_WM_WINDOW_TYPE_") for t in types],
                    self.atom["_NET_WM_STATE_MODAL"] in states, bool(attributes.override_redirect),
                    (g.x, g.y, g.width, g.height)))
            except (error.BadWindow, error.BadDrawable, error.BadValue):
                continue  # gone while being looked at
        return found

    def focused(self):
        """The id of the window that has the keyboard focus (0 or 1 for none or the pointer)."""
        focus = self.display.get_input_focus().focus
        return focus if isinstance(focus, int) else focus.id

    def ping(self, window_id, timeout):
        """Seconds until the window's event loop answered a _NET_WM_PING, or None after timeout
        (or when the window is gone)."""
        self.stamp += 1
        stamp = self.stamp
        window = self.display.create_resource_object("window", window_id)
        message = protocol.event.ClientMessage(
            window=window, client_type=self.atom["WM_PROTOCOLS"],
            data=(32, [self.atom["_NET_WM_PING"], stamp, window_id, 0, 0]))
        started = time.monotonic()
        try:
            window.send_event(message, event_mask=0)
            self.display.sync()
        except (error.BadWindow, error.BadValue):
            return None
        deadline = started + timeout
        while True:
            while self.display.pending_events():
                event = self.display.next_event()
                if event.type == X.ClientMessage and \
                        event.data[1][0] == self.atom["_NET_WM_PING"] and \
                        event.data[1][1] == stamp:
                    return time.monotonic() - started
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            select.select([self.display], [], [], min(left, 0.5))

    def close(self):
        self.display.close()


def rss_kib(pid):
    """The process's resident memory in KiB, or None when it is gone."""
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        return None
    return None
