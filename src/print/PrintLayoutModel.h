#pragma once
#include "print/PrintLayout.h"

#include <array>
#include <string>

// The four position and size fields of the print dialog.
enum TLayoutField { lfTop = 0, lfLeft = 1, lfWidth = 2, lfHeight = 3 };
// The five per-image options.
enum TLayoutOption {
    loKeepAspectRatio = 0,
    loFitToPage = 1,
    loOneToOne = 2,
    loCenterHorizontally = 3,
    loCenterVertically = 4
};

// What the print dialog does to its list of images, without any widget: the active image's four
// fields in the current unit with their ranges, typing and up-down rules, the options and their
// interplay, choosing, deleting and dragging images. The dialog mirrors Value/Text/Editable/
// Option and the up-down positions after every call.
class TPrintLayout {
  public:
    TPrintLayout(TPrintList& list, const TPrinterGeometry& printer, int units);

    const TPrinterGeometry& Printer() const { return printer_; }
    // A new printer geometry (after printer setup); the fields are shown again.
    void SetPrinter(const TPrinterGeometry& printer);

    // Initialises every entry (its resolution, place, own size, title, ratio) and shows the first
    // one's fields. Each keeps its aspect ratio (the other options are off), and one larger than
    // the printable area from its place is made smaller, keeping its proportions.
    void SetImages();
    // Lays every picture out side by side in rows inside the printable area, in the list's
    // order, with room for the titles between them; all are made smaller by one factor when
    // they do not fit as they are. Their fitting and centring options go off.
    void Arrange();
    TPrintList& List() { return list_; }
    TPrintedImage* Active() const { return list_.Items(0); }

    int Units() const { return units_; }
    long double UnitStep() const { return units_ == puInches ? 10 : 1; }
    // Switches the unit and shows the active image's fields in it.
    void SetUnits(int units);
    long double RangeMin(TLayoutField field) const;
    long double RangeMax(TLayoutField field) const;
    // The up-down control's limits: trunc(UnitStep * range end).
    int UpDownMin(TLayoutField field) const;
    int UpDownMax(TLayoutField field) const;

    long double Value(TLayoutField field) const { return values_[field]; }
    const std::string& Text(TLayoutField field) const { return texts_[field]; }
    bool Editable(TLayoutField field) const { return editable_[field]; }
    // trunc(UnitStep * value).
    int UpDownPosition(TLayoutField field) const;
    bool Option(TLayoutOption option) const { return options_[option]; }

    // The user typed text into the field's edit box: false (beep) when it is not a number, the
    // value then stays; otherwise the value is clamped and remembered, not yet applied.
    bool Type(TLayoutField field, std::string_view text);
    // The edit box lost the focus or Enter was pressed: applies the remembered value.
    void Commit(TLayoutField field) { Apply(field, values_[field]); }
    // The up-down control moved to position: keeps the digits below its step, clamps, applies.
    void UpDownClick(TLayoutField field, int position);
    // Sets the field of the active image to the value in the unit (no clamping), with the
    // aspect-ratio coupling of Width and Height and the re-evaluation of the options.
    void Apply(TLayoutField field, long double value);

    // A check box was clicked to the given state: the interplay between the options, then the
    // re-evaluation of them all.
    void OptionClicked(TLayoutOption option, bool checked);
    // Copies the options into the active image and enforces them (fit, 1 to 1, centring).
    void SetCheckBoxes();

    // Shows the active image's fields: its place and size converted to the unit, applied as if
    // typed.
    void ShowActiveFields();
    // Makes the entry the active one (moves it to the front) and shows its fields.
    void Select(int index);
    // Removes the active entry while more than one is listed; false otherwise.
    bool DeleteActive();

    // The preview rectangle of an entry.
    TBox PreviewBoxOf(const TPrintedImage& entry, const TPreviewGeometry& preview) const;
    // The first entry whose preview rectangle holds the point (printable-box coordinates); -1.
    int HitTest(const TPreviewGeometry& preview, int x, int y) const;
    // The active entry was dragged by (dx, dy) preview pixels: it moves by that much on the
    // paper and is no longer centred; its fields are shown again.
    void DragActive(const TPreviewGeometry& preview, int dx, int dy);

    // The image's own physical size in printer pixels.
    void OwnSize(const TPrintedImage& entry, int32_t& width, int32_t& height) const;

  private:
    void FitInside(TPrintedImage& entry) const;
    int32_t PrintableWidth() const; // printer pixels
    int32_t PrintableHeight() const;
    void LoadOptions();
    long double Clamped(TLayoutField field, long double value) const;
    void SetText(TLayoutField field);

    TPrintList& list_;
    TPrinterGeometry printer_;
    int units_ = puMillimetres;
    std::array<long double, 4> values_{};
    std::array<std::string, 4> texts_{};
    std::array<bool, 4> editable_{true, true, true, true};
    std::array<bool, 5> options_{};
    bool applyingWidth_ = false;
    bool applyingHeight_ = false;
    bool showing_ = false; // ShowActiveFields is applying the stored fields
};
