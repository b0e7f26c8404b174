#pragma once

#include <QString>

struct xcb_connection_t;

namespace mimora {

/**
 * Whether a window can be shown at all, asked before Qt starts (Qt aborts when it cannot
 * reach a display). The probe's X connection stays open until release() or destruction: an X
 * server with no other client (Xvfb, xvfb-run) resets when its last client leaves, and refuses
 * the connection Qt makes while it does.
 */
class DisplayCheck
{
public:
    DisplayCheck() = default;
    ~DisplayCheck();
    DisplayCheck(const DisplayCheck &) = delete;
    DisplayCheck &operator=(const DisplayCheck &) = delete;

    /** Empty when a display is reachable, else one line that says what is missing and how
     *  to run anyway. */
    QString missingDisplayReason();
    /** Closes the probe's connection; call once Qt holds its own. */
    void release();

private:
    xcb_connection_t *m_connection = nullptr;
};

} // namespace mimora
