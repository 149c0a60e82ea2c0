#pragma once
// A picture's colour space for the reference report, from its ICC profile.
#include "correction/ColorDifference.h"

#include <cstdint>
#include <optional>
#include <vector>

// The matrix, white and transfer curve of an RGB matrix/curve profile (colorants relative to the
// profile connection space's D50 white, as ICC profiles store them). Its curve is the sRGB curve
// where it matches that within a thousandth, else the pure power that fits it best. None for an
// empty profile (sRGB), one that is not an RGB matrix/curve profile, or one that cannot be read.
std::optional<TColorSpace> ColorSpaceOfProfile(const std::vector<std::uint8_t>& icc);
