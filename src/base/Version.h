#pragma once

// The program's version, from the build (the project's version in CMake).
inline constexpr const char* kProgramVersion = TINTWISE_VERSION;
