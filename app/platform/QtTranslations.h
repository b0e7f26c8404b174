#pragma once

namespace mimora {

/**
 * Loads Qt's own Chinese texts (Debian's qt6-translations-l10n), so that the font chooser,
 * colour dialog, file dialog and standard buttons speak the interface's language. Needs a
 * QCoreApplication. Returns false, and changes nothing, when they are not installed: the
 * dialogs then stay in English.
 */
bool InstallQtTranslations();

} // namespace mimora
