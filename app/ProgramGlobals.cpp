/*
 * Builds and tears down the program-wide state: CreateGlobals sets every field, while
 * ReleaseGlobals frees only the three owned objects and leaves dragState and lastSavedFile as they
 * are.
 */
#include "app/ProgramGlobals.h"

namespace mimora {

void CreateGlobals(ProgramGlobals &globals)
{
    globals.chosenFont = std::make_unique<FontSpec>(InitialChosenFont());
    globals.dragState = DragState{};
    globals.lastSavedFile.clear();
    globals.dragOut = std::make_unique<DragOutPicture>(DragOutFolderPath());
    globals.animationExports = std::make_unique<AnimationExports>();
}

void ReleaseGlobals(ProgramGlobals &globals)
{
    globals.chosenFont.reset();
    globals.dragOut.reset();
    globals.animationExports.reset();
}

} // namespace mimora
