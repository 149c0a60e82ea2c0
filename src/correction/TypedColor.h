#pragma once
// A colour typed as L*, a*, b*: "L, a, b" (commas or blanks between, a point for decimals),
// relative to D65 in sRGB.
#include <array>
#include <cstdint>
#include <string>

// The three numbers of the text; false unless it holds exactly three numbers with L* 0..100 and
// a*, b* within -200..200.
bool ParseLabText(const std::string& text, std::array<double, 3>& lab);
// The red, green, blue levels of an L*a*b* colour, each rounded and kept within 0..255.
std::array<uint8_t, 3> LabToLevels(const std::array<double, 3>& lab);
// "L, a, b" of red, green, blue levels with one decimal each.
std::string LabText(uint8_t red, uint8_t green, uint8_t blue);
