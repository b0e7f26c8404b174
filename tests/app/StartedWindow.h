#pragma once

#include "app/MainWindow.h"
#include "app/ProgramGlobals.h"

#include <memory>

/** The main window as start-up leaves it (template 0 shown), with globals created afresh. */
inline std::unique_ptr<mimora::MainWindow> StartMainWindow(mimora::ProgramGlobals &globals)
{
    mimora::CreateGlobals(globals);
    auto window = std::make_unique<mimora::MainWindow>(globals);
    window->InitMainWindow();
    return window;
}
