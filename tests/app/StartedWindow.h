#pragma once

#include "app/MainWindow.h"
#include "app/ProgramGlobals.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

/** The main window as start-up leaves it (template 0 shown), with globals created afresh. */
inline std::unique_ptr<mimora::MainWindow> StartMainWindow(mimora::ProgramGlobals &globals)
{
    mimora::CreateGlobals(globals);
    auto window = std::make_unique<mimora::MainWindow>(globals);
    window->InitMainWindow();
    return window;
}

/** Shows the window and gives it the focus, as a person's click would; false if it never gets it.
 */
inline bool ShowActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

/**
 * Waits until every copy and save the window was asked for has ended and its result has
 * reached the buttons; false when that takes longer than a minute.
 */
inline bool WaitForExports(mimora::MainWindow &window)
{
    if (window.exports().isIdle())
        return true;
    QSignalSpy idle(&window.exports(), &mimora::ExportQueue::idle);
    return idle.wait(60'000);
}
