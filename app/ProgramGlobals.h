#pragma once

#include "app/handlers/export/AnimationExportHandlers.h"
#include "caption/DragState.h"
#include "caption/font/FontSpec.h"
#include "export/dragout/DragOutPicture.h"

#include <QString>

#include <memory>

namespace mimora {

/** The program's only state outside its controls, alive from start-up to exit. */
struct ProgramGlobals
{
    std::unique_ptr<FontSpec> chosenFont;    // filled by the font chooser
    DragState dragState;                     // the caption's drag
    QString lastSavedFile;                   // the file the last successful save wrote
    std::unique_ptr<DragOutPicture> dragOut; // the last picture dragged out, its PNG and file
    std::unique_ptr<AnimationExports> animationExports; // save as, GIF out, their progress
};

/**
 * Creates chosenFont with its start values, dragOut and animationExports, empty; the drag state
 * starts idle.
 */
void CreateGlobals(ProgramGlobals &globals);

/**
 * The exit routine: frees chosenFont and dragOut, and animationExports once a file it writes is
 * written.
 */
void ReleaseGlobals(ProgramGlobals &globals);

} // namespace mimora
