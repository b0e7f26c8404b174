/*
 * Application name and version constants; MIMORA_VERSION must be defined before this header is
 * compiled.
 */
#pragma once

namespace mimora {
inline constexpr char kApplicationName[] = "Mimora";
inline constexpr char kApplicationVersion[] = MIMORA_VERSION;
} // namespace mimora
