#pragma once
#include <cstdint>
#include <string>

// The techniques dialog shown at start-up and the program options: the arithmetic behind them.

inline constexpr int kTechniqueCount = 15;

// The technique after n: 1 after 15 (and after anything above 14), else n + 1.
int NextTipNumber(int n);
// "Technique N" and the technique's text with its question ("" outside 1..15).
std::string TipHeading(int n);
std::string TipText(int n);
// The built-in example of the technique that was on screen when the dialog closed with Yes,
// from TipNumber as the dialog left it: "Example15" for 1, else "Example" + (TipNumber - 1).
std::string ExampleAfterTips(int tipNumber);

// The progress delay typed into the options: the text as an integer clamped to 0..59; a text
// that is not an integer keeps `current` and asks for a beep.
struct TDelayEntry {
    int32_t Value = 0;
    bool Beep = false;
};
TDelayEntry ParseProgressDelay(const std::string& text, int32_t current);
