/*
 * Builds small RGB ICC profiles in memory with Little CMS from primaries, a white point and one
 * tone curve shared by the three channels. Both public functions reduce their input to a curve and
 * a description and hand them to one builder, which returns the serialized bytes. Colours that
 * amount to sRGB are caught before the builder and give an empty result.
 */
#include "image/SyntheticProfile.h"

#include <lcms2.h>

#include <cmath>
#include <cstdio>

namespace {

// Little CMS's parametric curve of type 4: Y = (aX + b)^g for X >= d, Y = cX below.
struct TCurve {
    int Type;
    // In the order g, a, b, c, d. Type 1 is a pure power and reads only g; the initializers leave
    // the rest zero.
    double Params[5];
};

std::vector<uint8_t> MakeProfile(const TChromaticities& p, const TCurve& curveSpec,
                                 const std::string& description) {
    std::vector<uint8_t> bytes;
    cmsContext context = cmsCreateContext(nullptr, nullptr);
    if (!context) return bytes;
    const cmsCIExyY white{p.Wx, p.Wy, 1.0};
    const cmsCIExyYTRIPLE primaries{{p.Rx, p.Ry, 1.0}, {p.Gx, p.Gy, 1.0}, {p.Bx, p.By, 1.0}};
    cmsToneCurve* curve = cmsBuildParametricToneCurve(context, curveSpec.Type, curveSpec.Params);
    // One curve serves all three channels, so it is freed once, after the profile is closed.
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile =
        curve ? cmsCreateRGBProfileTHR(context, &white, &primaries, curves) : nullptr;
    if (profile) {
        cmsMLU* text = cmsMLUalloc(context, 1);
        if (text && cmsMLUsetASCII(text, "en", "US", description.c_str()))
            cmsWriteTag(profile, cmsSigProfileDescriptionTag, text);
        cmsMLUfree(text);
        // The ID is a digest of the profile's contents, so it comes after the last tag is written.
        cmsMD5computeID(profile);
        cmsUInt32Number size = 0;
        // The first call, without a buffer, only asks for the size; the second fills the bytes. If
        // that fails they are cleared, so a partial profile never leaves here.
        if (cmsSaveProfileToMem(profile, nullptr, &size) && size > 0) {
            bytes.resize(size);
            if (!cmsSaveProfileToMem(profile, bytes.data(), &size)) bytes.clear();
        }
        cmsCloseProfile(profile);
    }
    if (curve) cmsFreeToneCurve(curve);
    cmsDeleteContext(context);
    return bytes;
}

bool Near(double a, double b) {
    // Absorbs rounding in stored chromaticities: 0.3130 matches 0.3127, while 0.21 does not match
    // 0.30.
    return std::fabs(a - b) < 0.0005;
}

bool IsSrgbPrimaries(const TChromaticities& p) {
    const TChromaticities& s = kSrgbPrimaries;
    return Near(p.Rx, s.Rx) && Near(p.Ry, s.Ry) && Near(p.Gx, s.Gx) && Near(p.Gy, s.Gy) &&
           Near(p.Bx, s.Bx) && Near(p.By, s.By) && Near(p.Wx, s.Wx) && Near(p.Wy, s.Wy);
}

} // namespace

std::vector<uint8_t> MakeRgbProfile(const TChromaticities& primaries, double gamma,
                                    const std::string& description) {
    return MakeProfile(primaries, {1, {gamma}}, description);
}

std::vector<uint8_t> ProfileOfPrimariesAndTransfer(const TChromaticities& primaries, int transfer) {
    constexpr int kBt709 = 1, kGamma22 = 4, kGamma28 = 5, kBt601 = 6, kLinear = 8, kBt2020Ten = 14,
                  kBt2020Twelve = 15;
    // The two pieces meet at d: 0.04045 / 12.92 and ((0.04045 + 0.055) / 1.055)^2.4 both give
    // about 0.0031.
    const TCurve srgb{4, {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045}};
    const TCurve bt709{4, {1 / 0.45, 1 / 1.099, 0.099 / 1.099, 1 / 4.5, 0.081}};
    TCurve curve = srgb;
    std::string name = "sRGB curve";
    switch (transfer) {
    case kBt709:
    case kBt601:
    case kBt2020Ten:
    case kBt2020Twelve:
        curve = bt709, name = "BT.709 curve";
        break;
    case kGamma22:
        curve = {1, {2.2}}, name = "gamma 2.2";
        break;
    case kGamma28:
        curve = {1, {2.8}}, name = "gamma 2.8";
        break;
    case kLinear:
        curve = {1, {1.0}}, name = "linear";
        break;
    default:
        break;
    }
    // The exponent is needed beside the type, because the BT.709 curve is also type 4 but has g of
    // about 2.22, not 2.4.
    const bool srgbCurve = curve.Type == srgb.Type && curve.Params[0] == srgb.Params[0];
    if (IsSrgbPrimaries(primaries) && srgbCurve) return {};
    char text[160];
    std::snprintf(text, sizeof text, "RGB (r %.3f %.3f, g %.3f %.3f, b %.3f %.3f, w %.4f %.4f), %s",
                  primaries.Rx, primaries.Ry, primaries.Gx, primaries.Gy, primaries.Bx,
                  primaries.By, primaries.Wx, primaries.Wy, name.c_str());
    return MakeProfile(primaries, curve, text);
}
