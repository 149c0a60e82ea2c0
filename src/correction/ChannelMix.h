#pragma once
// The channel-mix step of a correction and a corrector that applies a whole TCorrectionParams to
// one pixel at a time.
//
// A mix works in linear light: a pixel's levels after the table sets are decoded with the sRGB
// curve, multiplied by the 3 x 3 matrix (rows red, green, blue; each row sums to 1, so neutral
// colours stay neutral), encoded again and rounded to the nearest level. Order of the steps of a
// correction with a mix: background, table sets, mix, gamma.
#include "correction/PixelRoutines.h"

#include <array>
#include <cstdint>
#include <memory>

class TDIBImage;

// Applies params, which hold a mix, to every pixel of target (the mask decides in layer mode),
// as ApplyCorrection does for params without one. Source and target have the same size and may
// be the same image. False when stopped or when the images do not match.
bool ApplyCorrectionWithMix(const TDIBImage& source, TDIBImage& target,
                            const TCorrectionParams& params, TProgressRef progress);

// A correction's steps for one pixel at a time, built once; the same bytes as ApplyCorrection.
class TPixelCorrector {
  public:
    explicit TPixelCorrector(const TCorrectionParams& params);
    // Corrects a pixel in place: px holds blue, green, red.
    void Correct(uint8_t px[3]) const;
    // Whether the correction is the composed tones alone (each channel through its own table).
    bool TonesOnly() const { return !background_ && !gamma_ && !mix_; }
    // The composed tones: blue at 0, green at 256, red at 512.
    const uint8_t* Tones() const { return tones_.data(); }

  private:
    std::array<uint8_t, 768> tones_{};
    std::unique_ptr<uint8_t[]> gamma_, background_;
    int channel_ = 0, other1_ = 1, other2_ = 2;
    bool mix_ = false;
    float matrix_[3][3]{};            // rows and columns red, green, blue
    const float* decode_ = nullptr;   // level to linear light
    const uint8_t* encode_ = nullptr; // linear light in fine steps to level
};
