/*
 * Turns pixels and single colours from one ICC profile's RGB to another's with Little CMS, and
 * inspects, names and builds such profiles. An empty byte vector stands for sRGB throughout. Most
 * conversions go through TColorTransform: its constructor makes a Little CMS transform and, when
 * both profiles are plain matrix/curve ones, adds lookup tables that Rows then uses in place of
 * the library call. Failures come back as null handles, empty results, false or the unchanged
 * colour, depending on the function, with the library's own error reports silenced.
 */
#include "image/ColorProfile.h"

#include "base/ParallelRows.h"
#include "base/Progress.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

namespace {

// Little CMS reports through a process-wide handler; the program asks for results instead.
void QuietErrors(cmsContext, cmsUInt32Number, const char*) {}

// The once flag makes this cheap to call before each library use and lets several threads make the
// first call together.
void InstallQuietHandler() {
    static std::once_flag once;
    std::call_once(once, [] { cmsSetLogErrorHandler(QuietErrors); });
}

// Owns one profile handle and closes it on scope exit, so the early returns below need no cleanup.
// A null handle is allowed and means that opening failed; callers test it before use.
struct TProfileHandle {
    cmsHPROFILE handle = nullptr;
    explicit TProfileHandle(cmsHPROFILE h) : handle(h) {}
    ~TProfileHandle() {
        if (handle) cmsCloseProfile(handle);
    }
    // A copy would close the same handle twice.
    TProfileHandle(const TProfileHandle&) = delete;
    TProfileHandle& operator=(const TProfileHandle&) = delete;
};

// The bytes' profile, or sRGB for none; null when they cannot be parsed.
cmsHPROFILE OpenProfile(const TIccBytes& icc) {
    InstallQuietHandler();
    if (icc.empty()) return cmsCreate_sRGBProfile();
    return cmsOpenProfileFromMem(icc.data(), cmsUInt32Number(icc.size()));
}

// The channel order must match the byte order that Rows reads by hand: blue first, red third.
cmsUInt32Number FormatOf(TPixelLayout layout) {
    return layout == TPixelLayout::Bgr8 ? TYPE_BGR_8 : TYPE_BGRA_8;
}

// Little CMS is asked twice: with a null buffer it gives the size needed, then it fills a buffer
// of that size. The profile stays open, since the caller owns it. A null profile or a failed save
// gives an empty vector, which other functions here would read as sRGB, so callers must check for
// it.
TIccBytes SaveProfile(cmsHPROFILE profile) {
    cmsUInt32Number size = 0;
    if (!profile || !cmsSaveProfileToMem(profile, nullptr, &size) || size == 0) return {};
    TIccBytes bytes(size);
    if (!cmsSaveProfileToMem(profile, bytes.data(), &size)) return {};
    bytes.resize(size);
    return bytes;
}

} // namespace

// The cheap tests come first, and the colour comparison runs only for a profile that opens, is RGB
// and yields a transform. A profile that opens but cannot be made into a transform counts as
// unparsable too.
TProfileCheck CheckProfile(const TIccBytes& icc) {
    if (icc.empty()) return TProfileCheck::Srgb;
    TProfileHandle profile(OpenProfile(icc));
    if (!profile.handle) return TProfileCheck::Unparsable;
    if (cmsGetColorSpace(profile.handle) != cmsSigRgbData) return TProfileCheck::NotRgb;
    TColorTransform toSrgb(icc, {}, TPixelLayout::Bgr8);
    if (!toSrgb.Valid()) return TProfileCheck::Unparsable;
    // A grid of colours through the profile and back out as sRGB: a profile that leaves every
    // one within a level is sRGB by another name.
    constexpr int kSteps = 9;
    // Nine steps a channel make 729 colours, or 2187 bytes. The values are 0, 32, 64 up to 224,
    // and then 256 cut to 255, so both ends of the range are tested. The output is sized
    // beforehand because Rows writes through a bare pointer.
    std::vector<uint8_t> grid, converted(kSteps * kSteps * kSteps * 3);
    for (int r = 0; r < kSteps; ++r)
        for (int g = 0; g < kSteps; ++g)
            for (int b = 0; b < kSteps; ++b)
                for (int v : {b, g, r})
                    grid.push_back(uint8_t(std::min(255, v * 32)));
    // The grid is passed as one row of 729 pixels, so the strides are never used to move on and
    // can be 0.
    toSrgb.Rows(grid.data(), 0, converted.data(), 0, kSteps * kSteps * kSteps, 1);
    for (size_t i = 0; i < grid.size(); ++i)
        if (std::abs(int(grid[i]) - int(converted[i])) > 1) return TProfileCheck::Usable;
    return TProfileCheck::Srgb;
}

// An empty string means that the profile cannot be opened or has no description to give;
// ProfileCaption puts a readable text in its place.
std::string ProfileDescription(const TIccBytes& icc) {
    if (icc.empty()) return "sRGB";
    TProfileHandle profile(OpenProfile(icc));
    if (!profile.handle) return "";
    char text[256] = "";
    if (!cmsGetProfileInfoASCII(profile.handle, cmsInfoDescription, "en", "US", text, sizeof text))
        return "";
    return text;
}

std::string ProfileCaption(const TIccBytes& icc) {
    if (icc.empty()) return "sRGB";
    const std::string description = ProfileDescription(icc);
    return description.empty() ? "unnamed profile" : description;
}

// These names are shown and are also written into the generated profiles by BuiltInProfileBytes,
// so changing one changes the profile's bytes.
const char* BuiltInProfileName(TBuiltInProfile which) {
    switch (which) {
    case TBuiltInProfile::Srgb:
        return "sRGB";
    case TBuiltInProfile::AdobeRgb:
        return "Adobe RGB (1998)";
    case TBuiltInProfile::DisplayP3:
        return "Display P3";
    case TBuiltInProfile::ProPhotoRgb:
        return "ProPhoto RGB";
    }
    return "";
}

TIccBytes BuiltInProfileBytes(TBuiltInProfile which) {
    if (which == TBuiltInProfile::Srgb) return SrgbProfileBytes();
    InstallQuietHandler();
    // Parameters of Little CMS's curve type 4, in the order g, a, b, c, d: (a*x + b)^g from d
    // upwards and c*x below it. An encoded 0.5 gives (0.555 / 1.055)^2.4, about 0.214.
    const double srgbCurve[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    const cmsCIExyY d65{0.3127, 0.3290, 1.0}, d50{0.3457, 0.3585, 1.0};
    cmsCIExyY white = d65;
    cmsCIExyYTRIPLE primaries{};
    cmsToneCurve* curve = nullptr;
    if (which == TBuiltInProfile::AdobeRgb) {
        primaries = {{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}};
        curve = cmsBuildGamma(nullptr, 563.0 / 256.0);
    } else if (which == TBuiltInProfile::DisplayP3) {
        primaries = {{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}};
        curve = cmsBuildParametricToneCurve(nullptr, 4, srgbCurve);
    } else {
        // This branch differs in its white point as well, so white has to be set before the
        // profile is created.
        white = d50;
        primaries = {{0.7347, 0.2653, 1}, {0.1596, 0.8404, 1}, {0.0366, 0.0001, 1}};
        curve = cmsBuildGamma(nullptr, 1.8);
    }
    if (!curve) return {};
    // One curve serves all three channels. The profile keeps its own copies, so the curve is freed
    // once, right after creation and before the handle is tested, which covers the failure path
    // too.
    cmsToneCurve* curves[3] = {curve, curve, curve};
    TProfileHandle profile(cmsCreateRGBProfile(&white, &primaries, curves));
    cmsFreeToneCurve(curve);
    if (!profile.handle) return {};
    cmsMLU* description = cmsMLUalloc(nullptr, 1);
    // If the description cannot be allocated the profile is still saved, without this name. The
    // tag is copied on writing, so the text object can be freed at once.
    if (description) {
        cmsMLUsetASCII(description, "en", "US", BuiltInProfileName(which));
        cmsWriteTag(profile.handle, cmsSigProfileDescriptionTag, description);
        cmsMLUfree(description);
    }
    return SaveProfile(profile.handle);
}

TIccBytes SrgbProfileBytes() {
    TProfileHandle profile(cmsCreate_sRGBProfile());
    return SaveProfile(profile.handle);
}

// Builds a profile from x, y chromaticities: the white point, then red, green and blue as pairs in
// that order. All three channels share a pure power curve. Empty on failure.
TIccBytes MakeRgbProfile(const std::array<double, 2>& white, const std::array<double, 6>& primaries,
                         double gamma) {
    InstallQuietHandler();
    // Written as a negated comparison so that NaN is refused along with zero and negative values;
    // infinity needs the second test.
    if (!(gamma > 0) || !std::isfinite(gamma)) return {};
    const cmsCIExyY whitePoint{white[0], white[1], 1.0};
    const cmsCIExyYTRIPLE triple{{primaries[0], primaries[1], 1.0},
                                 {primaries[2], primaries[3], 1.0},
                                 {primaries[4], primaries[5], 1.0}};
    cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
    if (!curve) return {};
    cmsToneCurve* curves[3] = {curve, curve, curve};
    TProfileHandle profile(cmsCreateRGBProfile(&whitePoint, &triple, curves));
    cmsFreeToneCurve(curve);
    return SaveProfile(profile.handle);
}

// Tables for the short path: decode each channel, multiply by one 3x3 matrix, encode again. Index
// 0 is red, 1 green and 2 blue, unlike the pixels' byte order. The output steps are fine because
// dark tones lie close together in linear light: sRGB level 1 is about 0.0003, or roughly 5 steps
// of 1/16383.
struct TColorTransform::TMatrixShaper {
    static constexpr int kOutSteps = 16384; // linear light in steps of 1/16383
    float In[3][256];                       // each channel's 8-bit value as linear light
    float Matrix[9];                        // linear input to linear output, row by row
    uint8_t Out[3][kOutSteps];              // linear output to each channel's 8-bit value
};

namespace {

// The colorants (D50 XYZ of red, green, blue) and tone curves of a matrix/curve profile.
bool ReadMatrixShaper(cmsHPROFILE profile, double colorants[9], cmsToneCurve* curves[3]) {
    // Profiles built on multidimensional tables stop here, as a matrix cannot stand in for them.
    if (!cmsIsMatrixShaper(profile)) return false;
    const cmsTagSignature colorantTags[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag,
                                             cmsSigBlueColorantTag};
    const cmsTagSignature curveTags[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
    for (int c = 0; c < 3; ++c) {
        // cmsReadTag returns pointers that belong to the profile: they must not be freed, and they
        // are valid only while the profile is open. On false, the output arrays may be partly
        // filled.
        const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, colorantTags[c]));
        curves[c] = static_cast<cmsToneCurve*>(cmsReadTag(profile, curveTags[c]));
        if (!xyz || !curves[c]) return false;
        // Column c of the matrix from linear RGB to XYZ.
        colorants[0 * 3 + c] = xyz->X;
        colorants[1 * 3 + c] = xyz->Y;
        colorants[2 * 3 + c] = xyz->Z;
    }
    return true;
}

// Inverts a row-by-row 3x3 matrix as its adjugate divided by the determinant. The two arrays must
// be distinct, because m is still read while inverse is being written.
bool Invert3(const double m[9], double inverse[9]) {
    const double det = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
                       m[2] * (m[3] * m[7] - m[4] * m[6]);
    // The negated test refuses a NaN determinant as well as one too near zero, which colorants
    // lying in one plane would give.
    if (!(std::abs(det) > 1e-12)) return false;
    inverse[0] = (m[4] * m[8] - m[5] * m[7]) / det;
    inverse[1] = (m[2] * m[7] - m[1] * m[8]) / det;
    inverse[2] = (m[1] * m[5] - m[2] * m[4]) / det;
    inverse[3] = (m[5] * m[6] - m[3] * m[8]) / det;
    inverse[4] = (m[0] * m[8] - m[2] * m[6]) / det;
    inverse[5] = (m[2] * m[3] - m[0] * m[5]) / det;
    inverse[6] = (m[3] * m[7] - m[4] * m[6]) / det;
    inverse[7] = (m[1] * m[6] - m[0] * m[7]) / det;
    inverse[8] = (m[0] * m[4] - m[1] * m[3]) / det;
    return true;
}

} // namespace

TColorTransform::TColorTransform(const TIccBytes& from, const TIccBytes& to, TPixelLayout layout)
    : TColorTransform(from, to, layout, true) {}

// Works in two stages. The first makes the Little CMS transform, and failing there leaves no
// handle, so Rows does nothing. The second builds the tables, and giving up there is harmless,
// because Rows then uses the library transform.
TColorTransform::TColorTransform(const TIccBytes& from, const TIccBytes& to, TPixelLayout layout,
                                 bool fast) {
    pixelBytes_ = layout == TPixelLayout::Bgr8 ? 3 : 4;
    TProfileHandle input(OpenProfile(from)), output(OpenProfile(to));
    if (!input.handle || !output.handle) return;
    // The pixel layouts hold three colour channels, so both ends have to be RGB.
    if (cmsGetColorSpace(input.handle) != cmsSigRgbData ||
        cmsGetColorSpace(output.handle) != cmsSigRgbData)
        return;
    const cmsUInt32Number format = FormatOf(layout);
    // No cache of the last colour: it is what would make one transform unsafe on two threads.
    cmsUInt32Number flags = cmsFLAGS_NOCACHE;
    // Without this flag Little CMS would not write the fourth byte of the output pixels.
    if (layout == TPixelLayout::Bgra8) flags |= cmsFLAGS_COPY_ALPHA;
    handle_ =
        cmsCreateTransform(input.handle, format, output.handle, format, INTENT_PERCEPTUAL, flags);
    if (!handle_ || !fast) return;

    double inColorants[9], outColorants[9], outInverse[9];
    // These point into the two open profiles, which stay open until the constructor returns.
    cmsToneCurve *inCurves[3], *outCurves[3];
    if (!ReadMatrixShaper(input.handle, inColorants, inCurves) ||
        !ReadMatrixShaper(output.handle, outColorants, outCurves) ||
        !Invert3(outColorants, outInverse))
        return;
    auto shaper = std::make_unique<TMatrixShaper>();
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v)
            shaper->In[c][v] = cmsEvalToneCurveFloat(inCurves[c], float(v) / 255.0f);
    // A damaged profile's curves or colorants may give numbers that are not finite: such a
    // profile goes through Little CMS's own pipeline.
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v)
            if (!std::isfinite(shaper->In[c][v])) return;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            double sum = 0;
            // The product leads from linear input RGB through XYZ to linear output RGB in a single
            // matrix. With equal colorants on both sides it comes out close to the identity.
            for (int k = 0; k < 3; ++k)
                sum += outInverse[r * 3 + k] * inColorants[k * 3 + c];
            shaper->Matrix[r * 3 + c] = float(sum);
            if (!std::isfinite(shaper->Matrix[r * 3 + c])) return;
        }
    for (int c = 0; c < 3; ++c) {
        // The output profile's curve runs from encoded to linear, while the table needs the
        // opposite direction. The reversed curve is a new object and, unlike outCurves, has to be
        // freed here.
        cmsToneCurve* reverse = cmsReverseToneCurve(outCurves[c]);
        if (!reverse) return;
        for (int i = 0; i < TMatrixShaper::kOutSteps; ++i) {
            const float encoded =
                cmsEvalToneCurveFloat(reverse, float(i) / float(TMatrixShaper::kOutSteps - 1));
            // Clamping keeps the conversion to a byte in range; 0.5 becomes 127.5 and is rounded
            // to 128.
            const float kept = std::isfinite(encoded) ? std::clamp(encoded, 0.0f, 1.0f) : 0.0f;
            shaper->Out[c][i] = uint8_t(std::lround(kept * 255.0f));
        }
        cmsFreeToneCurve(reverse);
    }
    // Set last, so that Rows never sees half-filled tables.
    fast_ = std::move(shaper);
}

TColorTransform::~TColorTransform() {
    if (handle_) cmsDeleteTransform(cmsHTRANSFORM(handle_));
}

// Converts rows of width pixels. Strides are in bytes and may be negative, and source and
// destination may be the same rows. The object is not changed, so several threads can share it on
// separate rows.
void TColorTransform::Rows(const uint8_t* from, std::ptrdiff_t fromStride, uint8_t* to,
                           std::ptrdiff_t toStride, int width, int rows) const {
    if (!handle_ || width <= 0 || rows <= 0) return;
    if (!fast_) {
        for (int y = 0; y < rows; ++y)
            cmsDoTransform(cmsHTRANSFORM(handle_), from + y * fromStride, to + y * toStride,
                           cmsUInt32Number(width));
        return;
    }
    const TMatrixShaper& t = *fast_;
    const float* m = t.Matrix;
    constexpr float kTop = float(TMatrixShaper::kOutSteps - 1);
    // Written so that a value that is not a number (from a profile's odd curve) lands on 0.
    auto index = [](float v) {
        // Colours outside the output's range are cut to 0 or 1 before indexing. Adding 0.5 rounds
        // to the nearest step: 0.5 gives 8191.5 + 0.5, so entry 8192.
        return int((v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f) * kTop + 0.5f);
    };
    for (int y = 0; y < rows; ++y) {
        const uint8_t* p = from + y * fromStride;
        uint8_t* q = to + y * toStride;
        for (int x = 0; x < width; ++x, p += pixelBytes_, q += pixelBytes_) {
            // Pixels are blue, green, red (and a fourth byte that is carried over).
            const float r = t.In[0][p[2]], g = t.In[1][p[1]], b = t.In[2][p[0]];
            // Read before any byte of q is written, as are the three colours, which is what makes
            // converting in place work.
            const uint8_t extra = pixelBytes_ == 4 ? p[3] : 0;
            const float outR = m[0] * r + m[1] * g + m[2] * b;
            const float outG = m[3] * r + m[4] * g + m[5] * b;
            const float outB = m[6] * r + m[7] * g + m[8] * b;
            q[0] = t.Out[2][index(outB)];
            q[1] = t.Out[1][index(outG)];
            q[2] = t.Out[0][index(outR)];
            if (pixelBytes_ == 4) q[3] = extra;
        }
    }
}

// Converts a 24-bit image in place. An image without header or pixels, another depth or an
// unusable profile gives false before any pixel is touched.
bool ConvertImageToSrgb(TDIBImage& image, const TIccBytes& icc) {
    if (!image.Header || !image.Bits || image.Header->biBitCount != 24) return false;
    TColorTransform transform(icc, {}, TPixelLayout::Bgr8);
    if (!transform.Valid()) return false;
    const int width = image.Width();
    const std::ptrdiff_t stride = image.RowStride();
    // Bands of whole rows; each pixel is converted on its own, so any split gives the same bytes.
    return parallel_rows::RunRows(
        image.Height(), std::ptrdiff_t(width) * 3, 16,
        [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
            // TopRow counts from the top of the picture, while the rows are stored bottom-up, so
            // the next row down lies one stride lower in memory. Bytes that pad a row beyond width
            // pixels are left alone.
            transform.Rows(image.TopRow(int(begin)), -stride, image.TopRow(int(begin)), -stride,
                           width, int(end - begin));
        },
        [](float fraction) { return ProgressCallback(fraction); });
}

// Takes channels as doubles from 0 to 1. The relative colorimetric intent gives XYZ relative to
// the D50 white of the profile connection space, not to the profile's own white. On false, xyz is
// unchanged.
bool ProfileRgbToXyz(const TIccBytes& icc, const std::array<double, 3>& rgb,
                     std::array<double, 3>& xyz) {
    TProfileHandle input(OpenProfile(icc));
    if (!input.handle || cmsGetColorSpace(input.handle) != cmsSigRgbData) return false;
    TProfileHandle output(cmsCreateXYZProfile());
    cmsHTRANSFORM transform = cmsCreateTransform(input.handle, TYPE_RGB_DBL, output.handle,
                                                 TYPE_XYZ_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    if (!transform) return false;
    cmsCIEXYZ result{};
    cmsDoTransform(transform, rgb.data(), &result, 1);
    cmsDeleteTransform(transform);
    xyz = {result.X, result.Y, result.Z};
    return true;
}

// Builds a whole transform, tables included, for a single colour, so it suits occasional use; for
// many pixels keep one TColorTransform and call Rows. An unusable profile returns the colour
// unchanged, which a caller cannot tell from a real conversion.
std::array<uint8_t, 3> SrgbToProfile(const TIccBytes& icc, const std::array<uint8_t, 3>& rgb) {
    if (icc.empty()) return rgb;
    TColorTransform transform({}, icc, TPixelLayout::Bgr8);
    if (!transform.Valid()) return rgb;
    // The colour arrives as red, green, blue but Rows expects blue first, so the ends are swapped
    // here and back again on return.
    uint8_t pixel[3] = {rgb[2], rgb[1], rgb[0]};
    transform.Rows(pixel, 0, pixel, 0, 1, 1);
    return {pixel[2], pixel[1], pixel[0]};
}

// The opposite direction to SrgbToProfile, with the same fallback. Going there and back may shift
// a channel slightly, since each way rounds to 8 bits.
std::array<uint8_t, 3> ProfileToSrgb(const TIccBytes& icc, const std::array<uint8_t, 3>& rgb) {
    if (icc.empty()) return rgb;
    TColorTransform transform(icc, {}, TPixelLayout::Bgr8);
    if (!transform.Valid()) return rgb;
    uint8_t pixel[3] = {rgb[2], rgb[1], rgb[0]};
    transform.Rows(pixel, 0, pixel, 0, 1, 1);
    return {pixel[2], pixel[1], pixel[0]};
}
