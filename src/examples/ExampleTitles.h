#pragma once

// The Examples menu's titles of the built-in examples 1 to 16, in order (the last one is listed
// but not shown).
inline constexpr int kBuiltInExamples = 16;
extern const char* const kExampleTitles[kBuiltInExamples];
