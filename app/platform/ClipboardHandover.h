#pragma once

#include "app/platform/ClipboardTransfers.h"

#include <chrono>
#include <functional>

namespace mimora {

/** How the clipboard's content went to an X11 clipboard manager at exit. */
enum class HandoverOutcome
{
    NotNeeded, ///< not X11, the clipboard is not ours, or no manager runs
    Confirmed, ///< the manager said it saved the content
    Quiet,     ///< the manager stopped asking for data (or never asked) without saying so
    TimedOut,  ///< still asking when the time was up
};

/**
 * Hands the clipboard's content to the X11 clipboard manager before the program exits, so that
 * a copied picture outlives it, then gives up the clipboard so that Qt does not hand it over a
 * second time: Qt waits up to 5 s for an answer that some managers never send (they keep what
 * is copied as soon as it is copied, and need no handover).
 *
 * Spins an event loop so that Qt answers the manager's requests. Each fetch (see
 * ClipboardTransfers), before the handover or during it, restarts the quiet time. Where the
 * manager is a local process, its CPU time tells whether it is still busy with what it fetched
 * (see ProcessActivity): each moment it works restarts the quiet time too, which is then 1.5 s.
 * Elsewhere the quiet time is a guess: `quiet`, and 400 ms more for each million pixels of a
 * picture on the clipboard or 30 ms for each MiB of data made beforehand. The wait ends when
 * the manager confirms, when it has been quiet that long (`quiet` at least; a manager that has
 * stopped costs no more), or after `limit` in all however busy it keeps. tellWaiting, when given,
 * is called once the wait has taken a moment, to tell the person why the program has not ended yet.
 * Needs a QGuiApplication.
 */
HandoverOutcome
HandClipboardToManager(const ClipboardTransfers &transfers,
                       const std::function<void()> &tellWaiting = {},
                       std::chrono::milliseconds quiet = std::chrono::milliseconds(500),
                       std::chrono::milliseconds limit = std::chrono::seconds(60));

} // namespace mimora
