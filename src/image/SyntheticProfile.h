#pragma once
#include <cstdint>
#include <string>
#include <vector>

// ICC profiles made with Little CMS for pictures that name their colours by primaries and a
// transfer curve instead of carrying a profile (HEIF and AVIF "nclx", camera raw development).

// CIE xy chromaticities of the red, green and blue primaries and the white point.
struct TChromaticities {
    double Rx, Ry, Gx, Gy, Bx, By, Wx, Wy;
};

inline constexpr TChromaticities kSrgbPrimaries{0.64, 0.33, 0.30, 0.60, 0.15, 0.06, 0.3127, 0.3290};
inline constexpr TChromaticities kAdobeRgbPrimaries{0.64, 0.33, 0.21,   0.71,
                                                    0.15, 0.06, 0.3127, 0.3290};

// A matrix RGB profile (version 4) with these primaries, the same pure power curve `gamma` on
// each channel and `description`; empty when Little CMS fails.
std::vector<uint8_t> MakeRgbProfile(const TChromaticities& primaries, double gamma,
                                    const std::string& description);

// The profile for colours given by primaries and an ITU-T H.273 transfer characteristic (1, 6,
// 14, 15: BT.709; 13: sRGB; 4: gamma 2.2; 5: gamma 2.8; 8: linear; others are taken as sRGB).
// Empty when that is sRGB itself (sRGB primaries with the sRGB curve, or one taken as it), which
// the program takes as the default.
std::vector<uint8_t> ProfileOfPrimariesAndTransfer(const TChromaticities& primaries, int transfer);
