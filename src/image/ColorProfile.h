#pragma once
#include "image/DIBImage.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Colour profiles (ICC) through Little CMS. A picture's profile is kept as the bytes its file
// carried; an empty profile means sRGB.

using TIccBytes = std::vector<std::uint8_t>;

// What Little CMS makes of a profile's bytes.
enum class TProfileCheck {
    Srgb,       // empty, or a profile that maps every colour as sRGB does
    Usable,     // an RGB profile the pictures can be converted from
    NotRgb,     // a parsable profile of another colour space (gray, CMYK, Lab)
    Unparsable, // damaged or not a profile
};
TProfileCheck CheckProfile(const TIccBytes& icc);

// The profile's description ("Adobe RGB (1998)"); "sRGB" for an empty one, "" when it has none
// or cannot be parsed.
std::string ProfileDescription(const TIccBytes& icc);

// How the program names a picture's profile: its description, "sRGB" without one, "unnamed
// profile" for one without a description.
std::string ProfileCaption(const TIccBytes& icc);

// The profiles the program offers to assign, built by Little CMS from their published primaries
// and tone curves.
enum class TBuiltInProfile { Srgb, AdobeRgb, DisplayP3, ProPhotoRgb };
TIccBytes BuiltInProfileBytes(TBuiltInProfile which);
const char* BuiltInProfileName(TBuiltInProfile which);

// The sRGB profile Little CMS builds, as bytes.
TIccBytes SrgbProfileBytes();
// An RGB profile from a white point and primaries (CIE xy) and one gamma for the three tone
// curves (the value a pixel is raised to, 2.2 for a PNG's gAMA of 45455); empty on failure.
TIccBytes MakeRgbProfile(const std::array<double, 2>& white, const std::array<double, 6>& primaries,
                         double gamma);

// Layouts of the pixels a transform takes and gives.
enum class TPixelLayout {
    Bgr8,  // TDIBImage rows: blue, green, red
    Bgra8, // 32-bit screen pixels on a little-endian machine (blue, green, red, unused)
};

// A transform from one profile to another (perceptual intent, as Little CMS's tools do by
// default). It may run on several threads at once. Null (an empty Valid) when either profile
// cannot be used.
class TColorTransform {
  public:
    TColorTransform(const TIccBytes& from, const TIccBytes& to, TPixelLayout layout);
    // With `fast` false, always Little CMS's own pipeline (the yardstick of the tests).
    TColorTransform(const TIccBytes& from, const TIccBytes& to, TPixelLayout layout, bool fast);
    ~TColorTransform();
    TColorTransform(const TColorTransform&) = delete;
    TColorTransform& operator=(const TColorTransform&) = delete;
    bool Valid() const { return handle_ != nullptr; }
    // Converts `rows` rows of `width` pixels; source and target may be the same rows.
    void Rows(const std::uint8_t* from, std::ptrdiff_t fromStride, std::uint8_t* to,
              std::ptrdiff_t toStride, int width, int rows) const;

  private:
    void* handle_ = nullptr;
    // Between two matrix/curve profiles (the usual RGB spaces) the pixels go through tables and
    // one matrix instead of Little CMS's general pipeline, within a level of it and faster.
    struct TMatrixShaper;
    std::unique_ptr<TMatrixShaper> fast_;
    int pixelBytes_ = 3;
};

// Converts a 24-bit image's pixels in place from `icc` to sRGB, rows shared over the threads of
// ThreadCount() (the same bytes as on one thread). False when the profile cannot be used or the
// progress callback asked to stop (the image is then partly converted).
bool ConvertImageToSrgb(TDIBImage& image, const TIccBytes& icc);

// One colour (red, green, blue in 0..1) of the profile's space as CIE XYZ (D50, Y of white 1);
// false when the profile cannot be used.
bool ProfileRgbToXyz(const TIccBytes& icc, const std::array<double, 3>& rgb,
                     std::array<double, 3>& xyz);
// An sRGB colour (0..255 each) in the profile's space, rounded; the colour itself for sRGB or a
// profile that cannot be used.
std::array<std::uint8_t, 3> SrgbToProfile(const TIccBytes& icc,
                                          const std::array<std::uint8_t, 3>& rgb);
// The other way: a colour of the profile's space as sRGB.
std::array<std::uint8_t, 3> ProfileToSrgb(const TIccBytes& icc,
                                          const std::array<std::uint8_t, 3>& rgb);
