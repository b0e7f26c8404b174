/*
 * Probes the X display before Qt starts and keeps that connection open in m_connection until
 * release() or destruction. missingDisplayReason first decides from QT_QPA_PLATFORM, DISPLAY and
 * WAYLAND_DISPLAY whether an X probe applies, then connects.
 */
#include "app/platform/DisplayCheck.h"

#include <xcb/xcb.h>

namespace mimora {

namespace {
const char kRunAnyway[] = "; to run it anyway: xvfb-run -s '-screen 0 1280x1024x24' mimora";
}

DisplayCheck::~DisplayCheck()
{
    release();
}

void DisplayCheck::release()
{
    if (m_connection)
        xcb_disconnect(m_connection);
    m_connection = nullptr;
}

QString DisplayCheck::missingDisplayReason()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // An empty platform, or one starting with "xcb", means Qt will use X.
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return {}; // offscreen, wayland, ...: Qt reports on its own
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        // With only Wayland set and no platform forced, Qt picks it.
        if (!qgetenv("WAYLAND_DISPLAY").isEmpty() && platform.isEmpty())
            return {};
        return QStringLiteral("Mimora needs a display and DISPLAY is not set") + kRunAnyway;
    }
    // A repeated call drops the earlier probe first.
    release();
    m_connection = xcb_connect(display.constData(), nullptr);
    // A failed xcb_connect still returns an object, which is released here.
    if (xcb_connection_has_error(m_connection) != 0) {
        release();
        return QStringLiteral("Mimora cannot reach the display ") +
               QString::fromLocal8Bit(display) + kRunAnyway;
    }
    return {};
}

} // namespace mimora
