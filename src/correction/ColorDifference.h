#pragma once
// Colour measurement for the reference report: 8-bit RGB to CIE L*a*b*, the CIEDE2000 colour
// difference, and the Bradford adaptation of D50 values (chart files) to D65.
//
// The RGB primaries, white and transfer curve come from a TColorSpace: sRGB D65 unless a
// picture's profile gives its own (ColorSpaceOfProfile).

// An RGB colour space: the matrix from linear R, G, B (0..1) to XYZ (Y of white = 1), the XYZ of
// its white, and its transfer curve: the sRGB curve, or a pure power (Gamma > 0).
struct TColorSpace {
    double ToXYZ[3][3];
    double White[3];
    double Gamma = 0; // 0: the sRGB curve
};

// sRGB with its D65 white (IEC 61966-2-1).
const TColorSpace& SrgbSpace();

struct TLab {
    double L = 0, A = 0, B = 0;
};

// The sRGB transfer curve: level 0..255 (fractions allowed) to linear 0..1 and back. Encode
// takes any real and answers a level that may lie outside 0..255 for values outside 0..1.
double DecodeLevel(double level);
double EncodeLevel(double linear);

// The space's transfer curve, as DecodeLevel and EncodeLevel are sRGB's.
double DecodeLevel(double level, const TColorSpace& space);
double EncodeLevel(double linear, const TColorSpace& space);

// L*a*b* of red, green, blue levels 0..255 (fractions allowed), relative to the space's white.
TLab RgbToLab(double red, double green, double blue, const TColorSpace& space = SrgbSpace());
// The red, green, blue levels (not clipped) of an L*a*b* colour relative to the space's white.
void LabToRgb(const TLab& lab, double rgb[3], const TColorSpace& space = SrgbSpace());
// XYZ (Y of white = 1) to L*a*b* relative to the white, and back.
TLab XyzToLab(const double xyz[3], const double white[3]);
void LabToXyz(const TLab& lab, const double white[3], double xyz[3]);

// The inverse of a 3 x 3 matrix (that has one).
void Invert3(const double m[3][3], double out[3][3]);

// CIEDE2000 (kL = kC = kH = 1) between two L*a*b* colours.
double DeltaE2000(const TLab& a, const TLab& b);

// The D50 white of ICC profiles and chart files.
inline constexpr double kD50White[3] = {0.96422, 1.0, 0.82521};
// XYZ relative to D50 adapted to the white `to` with the Bradford transform.
void BradfordAdapt(const double xyzD50[3], const double to[3], double out[3]);
