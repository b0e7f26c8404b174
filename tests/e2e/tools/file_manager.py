"""A stand-in file manager on a session bus: owns org.freedesktop.FileManager1 and prints each
ShowItems call's URIs on stdout ("ShowItems URI..."), after "ready" once it owns the name."""

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

INTERFACE = "org.freedesktop.FileManager1"


class FileManager(dbus.service.Object):
    @dbus.service.method(INTERFACE, in_signature="as" "s", out_signature="")
    def ShowItems(self, uris, startup_id):  # noqa: N802 (the D-Bus method's name)
        print("ShowItems", *uris, flush=True)


dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
name = dbus.service.BusName(INTERFACE, bus, do_not_queue=True)
FileManager(bus, "/org/freedesktop/FileManager1")
print("ready", flush=True)
GLib.MainLoop().run()
