#pragma once
#include <optional>
#include <string>

// The arithmetic of the lower panel's operation settings: which groups each image operation
// shows, and how the integer and gamma edits read their text.

// The groups of the lower panel that depend on the image operation.
struct TPanelArrangement {
    bool ReferenceButtons = false; // reference white, black and gray
    bool Auto = false;
    bool FromReferenceColor = false; // "From reference color"
    bool LayerRange = false;         // "Layer range, %"
    bool Filter = false;             // "Range, %" and "Passes"
    bool Gamma = false;              // the gamma group with the parameters button
    bool SelectRegionsTool = false;  // the operation selects the tool "Select regions"
};

// The arrangement of operation 0..5 (others: as 0).
TPanelArrangement PanelArrangement(int operation);

// The caption of operation 0..5 ("" for others).
const char* ImageOperationName(int operation);

// An integer edit's text: the value clamped to low..high, or none (beep, keep the stored value)
// when the text is not a number.
std::optional<int> ReadIntegerEdit(const std::string& text, int low, int high);

// The gamma edit's text: the value clamped to 0.01..9.99, or none when it is not a number. A
// point is the decimal separator whatever the locale.
std::optional<float> ReadGammaEdit(const std::string& text);

// The gamma as the edit shows it when it loses the focus: two decimals in a field of width 4.
std::string GammaText(float gamma);

// The up-down position of a gamma: Trunc(gamma * 10).
int GammaUpDownPosition(float gamma);

// A click on the gamma up-down: the tenths from the position, the hundredths digit kept; clamped
// to 0.01..9.99.
float GammaFromUpDown(int position, float gamma);
