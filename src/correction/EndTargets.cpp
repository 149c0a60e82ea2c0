// The two ends of a correction: where the white and black references come from and go to, and
// the background check between them.
#include "correction/ReferenceAnalysis.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

uint8_t Lowest(TPixelColor c) {
    return uint8_t(RankOfThree(c.Blue, c.Green, c.Red, 1));
}
uint8_t Highest(TPixelColor c) {
    return MaxOfThree(c.Blue, c.Green, c.Red);
}
uint8_t& Channel(TPixelColor& c, int index) {
    return index == 0 ? c.Blue : index == 1 ? c.Green : c.Red;
}
// A level shifted by d, kept within 0..255 rather than wrapping around.
uint8_t Shifted(int level, int d) {
    return uint8_t(std::clamp(level + d, 0, 255));
}

} // namespace

void WhiteTargets(bool whiteContrast, bool whiteSheet, TPixelColor imageWhite, TPixelColor W,
                  TPixelColor& srcWhite, TPixelColor& dstWhite) {
    if (whiteSheet) {
        // The reference white becomes neutral.
        srcWhite = W;
        const uint8_t v = whiteContrast ? 255 : Highest(W);
        dstWhite = TPixelColor{v, v, v};
        return;
    }
    // The image's white point, freed of the tint of W and shifted so that its brightest channel
    // lands on v.
    const TPixelColor P = imageWhite;
    srcWhite = P;
    const int v = whiteContrast ? 255 : Highest(P);
    const uint8_t a = Lowest(W);
    TTableSet L;
    BuildLineTable(L.Blue, 0, 0, W.Blue, a);
    BuildLineTable(L.Green, 0, 0, W.Green, a);
    BuildLineTable(L.Red, 0, 0, W.Red, a);
    const int e = MaxOfThree(L.Blue[P.Blue], L.Green[P.Green], L.Red[P.Red]);
    const int d = v - e;
    dstWhite = TPixelColor{Shifted(L.Blue[P.Blue], d), Shifted(L.Green[P.Green], d),
                           Shifted(L.Red[P.Red], d)};
}

void BlackTargets(bool blackContrast, bool blackPaint, TPixelColor imageBlack, TPixelColor K,
                  TPixelColor& srcBlack, TPixelColor& dstBlack) {
    if (blackPaint) {
        srcBlack = K;
        const uint8_t v = blackContrast ? 0 : Lowest(K);
        dstBlack = TPixelColor{v, v, v};
        return;
    }
    const TPixelColor P = imageBlack;
    srcBlack = P;
    const int v = blackContrast ? 0 : Lowest(P);
    const uint8_t a = Lowest(K);
    TTableSet L;
    BuildLineTable(L.Blue, K.Blue, a, 255, 255);
    BuildLineTable(L.Green, K.Green, a, 255, 255);
    BuildLineTable(L.Red, K.Red, a, 255, 255);
    const int e = RankOfThree(L.Blue[P.Blue], L.Green[P.Green], L.Red[P.Red], 1);
    const int d = e - v;
    dstBlack = TPixelColor{Shifted(L.Blue[P.Blue], -d), Shifted(L.Green[P.Green], -d),
                           Shifted(L.Red[P.Red], -d)};
}

bool CheckBackground(TPixelColor W, TPixelColor& K, const TProgramConfiguration& config,
                     TAnalysisHost& host, TCorrectionParams& params) {
    const int d[3] = {std::abs(W.Blue - K.Blue), std::abs(W.Green - K.Green),
                      std::abs(W.Red - K.Red)};
    int dmax = std::max({d[0], d[1], d[2]});
    if (dmax == 0) dmax = 1;
    double best = 2.0;
    for (int c = 0; c < 3; ++c) {
        const double r = double(d[c]) / dmax;
        if (r < best) best = r, params.BackgroundChannel = c + 1;
    }
    if (best > 0.5) {
        params.BackgroundActive = false;
        return true;
    }
    host.SetBusy(false);
    const TBackgroundChoice choice = host.AskBackground(params.BackgroundChannel);
    host.SetBusy(true);
    switch (choice) {
    case TBackgroundChoice::Special: {
        params.BackgroundActive = true;
        long double level = config.BackgroundLevel;
        if (!(level >= 0.01L && level <= 9.99L)) level = 1.0L; // a stored value out of range
        BuildGammaFractionTable(Highest(W), params.BackgroundFractions, float(1.0L / level));
        params.Curves.BackgroundKnown = true;
        params.Curves.BackgroundTop = Highest(W);
        params.Curves.BackgroundGamma = float(1.0L / level);
        // The background step scales the weak channel by the fraction of the brighter of the two
        // other channels; the black end is moved the same way.
        const int c = params.BackgroundChannel - 1;
        const uint8_t other = std::max(Channel(K, (c + 1) % 3), Channel(K, (c + 2) % 3));
        uint8_t& weak = Channel(K, c);
        const double v = std::nearbyint(double(weak) * double(params.BackgroundFractions[other]));
        weak = uint8_t(std::clamp(v, 0.0, 255.0));
        return true;
    }
    case TBackgroundChoice::Usual:
        params.BackgroundActive = false;
        return true;
    default:
        return false;
    }
}
