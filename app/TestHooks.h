#pragma once

#include <QString>

namespace mimora {

/**
 * Tells the end-to-end tests, as a line "mimora-test: <what>" on standard error, of moments the
 * screen cannot show them for sure: that the window is up, how far a save has got. Silent
 * unless MIMORA_TEST_HOOKS=1 is in the environment.
 */
void TellTestHarness(const QString &what);

} // namespace mimora
