/*
 * Writes test-harness lines to standard error, switched on by an environment variable.
 */
#include "app/TestHooks.h"

#include <QtGlobal>

#include <cstdio>

namespace mimora {

void TellTestHarness(const QString &what)
{
    // Read on the first call only; a later change to the environment is not seen.
    static const bool on = qEnvironmentVariableIntValue("MIMORA_TEST_HOOKS") == 1;
    if (!on)
        return;
    std::fprintf(stderr, "mimora-test: %s\n", qUtf8Printable(what));
    std::fflush(stderr);
}

} // namespace mimora
