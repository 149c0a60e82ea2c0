/*
 * Keeps the four fields and five options of a print dialog in step with the first entry of the
 * caller's image list. Entries hold whole printer pixels, while the fields hold long double values
 * in the current unit: ShowActiveFields loads the entry into the fields and Apply writes a field
 * back. OptionClicked settles which options exclude each other, then SetCheckBoxes copies options_
 * into the entry and enforces them through Apply. Apply in turn calls SetCheckBoxes after a size
 * change, and the editable_ and applying flags keep that recursion finite. The list is held by
 * reference and must outlive the object.
 */
#include "print/PrintLayoutModel.h"

#include "base/DecimalText.h"
#include "image/DIBImage.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

TPrintLayout::TPrintLayout(TPrintList& list, const TPrinterGeometry& printer, int units)
    : list_(list), printer_(printer), units_(units == puInches ? puInches : puMillimetres) {}

// Brings the active entry into the new printer's ranges; the other entries keep their places and
// sizes until they are selected.
void TPrintLayout::SetPrinter(const TPrinterGeometry& printer) {
    printer_ = printer;
    ShowActiveFields();
}

// Dots are printer dpi * pixels / image dpi: 300 pixels at 150 dpi on a 600 dpi printer give 1200.
// A direction without a resolution takes one dot per pixel, and a missing image gives 0.
void TPrintLayout::OwnSize(const TPrintedImage& entry, int32_t& width, int32_t& height) const {
    const int w = entry.Image ? entry.Image->Width() : 0;
    const int h = entry.Image ? entry.Image->Height() : 0;
    // In long double and held within int32: a wide image at 1 pixel per metre would be
    // billions of printer dots.
    auto dots = [](int dpi, int pixels, long double resolution) {
        const long double exact = std::trunc((long double)dpi * pixels / resolution);
        // The clamp has to come before the cast, because converting an out-of-range floating value
        // to int32_t is undefined.
        return int32_t(std::clamp<long double>(exact, 0, INT32_MAX));
    };
    width = entry.ResolutionX > 0 ? dots(printer_.PrinterDpiX, w, entry.ResolutionX) : w;
    height = entry.ResolutionY > 0 ? dots(printer_.PrinterDpiY, h, entry.ResolutionY) : h;
}

void TPrintLayout::SetImages() {
    for (int i = 0; i < list_.Count(); ++i) {
        TPrintedImage* entry = list_.Items(i);
        if (!entry) continue;
        const TBitmapInfoHeader* header = entry->Image ? entry->Image->Header : nullptr;
        const int32_t ppmX = header ? header->biXPelsPerMeter : 0;
        const int32_t ppmY = header ? header->biYPelsPerMeter : 0;
        // Both directions must be positive; one missing value discards the other as well.
        if (ppmX > 0 && ppmY > 0) {
            // Pixels per metre times 0.0254 is dots per inch: 11811 gives 299.9994.
            entry->ResolutionX = ppmX * 25.4L * 0.001L;
            entry->ResolutionY = ppmY * 25.4L * 0.001L;
        } else {
            // No (usable) resolution: one image pixel per printer dot.
            entry->ResolutionX = printer_.PrinterDpiX;
            entry->ResolutionY = printer_.PrinterDpiY;
        }
        // Entries are cascaded by 20 dots, so the third one starts 40 dots right of and below the
        // printable corner.
        entry->Left = printer_.OffsetX + 20 * i;
        entry->Top = printer_.OffsetY + 20 * i;
        // Needs the resolutions assigned above, as it divides by them.
        OwnSize(*entry, entry->Width, entry->Height);
        entry->Title = entry->Name;
        const int w = entry->Image ? entry->Image->Width() : 0;
        const int h = entry->Image ? entry->Image->Height() : 0;
        entry->AspectRatio = w > 0 && h > 0 ? (long double)h / w : 1;
        // A picture keeps its proportions unless the user asks otherwise, and one larger than
        // the printable area from its place is made smaller as a whole, never in one direction
        // only (which the field ranges would do).
        entry->KeepAspectRatio = true;
        // Reads the resolution, Left and Top, so these must be set first. An entry that fits keeps
        // the size from OwnSize.
        FitInside(*entry);
        entry->FitToPage = entry->OneToOne = false;
        entry->CenterHorizontally = entry->CenterVertically = false;
    }
    ShowActiveFields();
}

int32_t TPrintLayout::PrintableWidth() const {
    // Fractions of a dot are dropped: 210 mm at 600 dpi is 4960.6 dots and gives 4960.
    return UnitToPixels(printer_.PrintableWidthMm, printer_.PrinterDpiX, puMillimetres);
}
int32_t TPrintLayout::PrintableHeight() const {
    return UnitToPixels(printer_.PrintableHeightMm, printer_.PrinterDpiY, puMillimetres);
}

// Scales by the tighter direction: an own size of 4000 x 2000 with room for 2000 x 1500 has the
// factors 0.5 and 0.75, so 0.5 is used and the result is 2000 x 1000. The room is counted from the
// entry's place to the far edge of the printable area.
void TPrintLayout::FitInside(TPrintedImage& entry) const {
    const int w = entry.Image ? entry.Image->Width() : 0;
    const int h = entry.Image ? entry.Image->Height() : 0;
    if (w <= 0 || h <= 0) return;
    // The own size before it is held within int32.
    const long double exactW = entry.ResolutionX > 0
                                   ? (long double)printer_.PrinterDpiX * w / entry.ResolutionX
                                   : (long double)w;
    const long double exactH = entry.ResolutionY > 0
                                   ? (long double)printer_.PrinterDpiY * h / entry.ResolutionY
                                   : (long double)h;
    const long double roomW = PrintableWidth() - (int64_t(entry.Left) - printer_.OffsetX);
    const long double roomH = PrintableHeight() - (int64_t(entry.Top) - printer_.OffsetY);
    // An entry placed beyond the printable area has no room to scale into and keeps its size.
    if (roomW <= 0 || roomH <= 0 || (exactW <= roomW && exactH <= roomH)) return;
    const long double factor = std::min(roomW / exactW, roomH / exactH);
    // A very long, thin image could truncate to 0 dots in one direction, hence the minimum of 1.
    entry.Width = int32_t(std::max<long double>(1, std::trunc(exactW * factor)));
    entry.Height = int32_t(std::max<long double>(1, std::trunc(exactH * factor)));
}

// Starts from the current sizes, not the images' own sizes, and the scale is at most 1, so
// arranging again does not enlarge pictures that were reduced before.
void TPrintLayout::Arrange() {
    const int count = list_.Count();
    if (count == 0) return;
    const int32_t areaW = PrintableWidth(), areaH = PrintableHeight();
    // Room between pictures (and under each, for its title): a quarter of an inch.
    const int32_t gapX = printer_.PrinterDpiX / 4, gapY = printer_.PrinterDpiY / 4;
    std::vector<std::pair<long double, long double>> sizes;
    for (int i = 0; i < count; ++i) {
        const TPrintedImage* e = list_.Items(i);
        // A null entry still takes a 1 x 1 slot, which keeps the indices of places equal to those
        // of the list.
        sizes.emplace_back(e ? std::max(1, e->Width) : 1, e ? std::max(1, e->Height) : 1);
    }
    // Rows from left to right, top to bottom, at a common scale; the largest that fits.
    struct TPlace {
        int64_t Left, Top, Width, Height;
    };
    // Fills places and returns true when all pictures fit; on false, places is only partly filled.
    // The gaps are not scaled. With an area 1000 wide, a gap of 150 and pictures 400 wide, the
    // first two start at 0 and 550; the third would start at 1100 and wraps to a new row.
    auto layOut = [&](long double scale, std::vector<TPlace>& places) {
        places.clear();
        int64_t x = 0, y = 0, rowHeight = 0;
        for (const auto& [w0, h0] : sizes) {
            const int64_t w = std::max<int64_t>(1, int64_t(std::trunc(w0 * scale)));
            const int64_t h = std::max<int64_t>(1, int64_t(std::trunc(h0 * scale)));
            // The wrap test below skips the first picture of a row, so one wider than the area has
            // to be rejected here.
            if (w > areaW || h > areaH) return false;
            if (x > 0 && x + w > areaW) {
                x = 0;
                y += rowHeight + gapY;
                rowHeight = 0;
            }
            if (y + h > areaH) return false;
            places.push_back({x, y, w, h});
            x += w + gapX;
            rowHeight = std::max(rowHeight, h);
        }
        return true;
    };
    std::vector<TPlace> places;
    long double low = 0, high = 1;
    if (!layOut(1, places)) {
        // Bisection: low takes scales that fitted and high those that failed, and 40 halvings
        // leave a negligible interval between them.
        for (int step = 0; step < 40; ++step) {
            const long double middle = (low + high) / 2;
            (layOut(middle, places) ? low : high) = middle;
        }
        // Laid out again because the last probe may have failed and left places incomplete. If low
        // is still 0, every picture is tried at 1 x 1; when even that fails, the entries stay
        // untouched.
        if (!layOut(low, places)) return; // more pictures than the sheet can show apart
    }
    for (int i = 0; i < count; ++i) {
        TPrintedImage* e = list_.Items(i);
        if (!e) continue;
        // Places are relative to the printable area, entries to the paper's corner.
        e->Left = int32_t(printer_.OffsetX + places[size_t(i)].Left);
        e->Top = int32_t(printer_.OffsetY + places[size_t(i)].Top);
        e->Width = int32_t(places[size_t(i)].Width);
        e->Height = int32_t(places[size_t(i)].Height);
        e->FitToPage = e->OneToOne = false;
        e->CenterHorizontally = e->CenterVertically = false;
    }
    ShowActiveFields();
}

void TPrintLayout::SetUnits(int units) {
    units_ = units == puInches ? puInches : puMillimetres;
    ShowActiveFields();
}

// Positions start at the printable area's edge; sizes start at one up-down step, 1 mm or a tenth
// of an inch.
long double TPrintLayout::RangeMin(TLayoutField field) const {
    switch (field) {
    case lfTop:
        return PixelsToUnit(printer_.OffsetY, printer_.PrinterDpiY, units_);
    case lfLeft:
        return PixelsToUnit(printer_.OffsetX, printer_.PrinterDpiX, units_);
    default:
        return units_ == puInches ? 0.1L : 1;
    }
}

// The position limit is the far edge of the printable area and ignores the picture's size, so a
// picture within its ranges can still extend past that edge.
long double TPrintLayout::RangeMax(TLayoutField field) const {
    switch (field) {
    case lfTop:
        return MmToUnit(printer_.PrintableHeightMm, units_) + RangeMin(lfTop);
    case lfLeft:
        return MmToUnit(printer_.PrintableWidthMm, units_) + RangeMin(lfLeft);
    case lfWidth:
        return MmToUnit(printer_.PrintableWidthMm, units_);
    default:
        return MmToUnit(printer_.PrintableHeightMm, units_);
    }
}

int TPrintLayout::UpDownMin(TLayoutField field) const {
    return int(std::trunc(UnitStep() * RangeMin(field)));
}
int TPrintLayout::UpDownMax(TLayoutField field) const {
    return int(std::trunc(UnitStep() * RangeMax(field)));
}
int TPrintLayout::UpDownPosition(TLayoutField field) const {
    // Values set through Apply are not clamped, so the position is held within int before the
    // cast.
    const long double position = std::trunc(UnitStep() * values_[field]);
    return int(std::clamp<long double>(position, -2e9L, 2e9L));
}

bool TPrintLayout::Type(TLayoutField field, std::string_view text) {
    long double value = 0;
    if (!ParseDecimal(text, value)) return false;
    // The entry and the formatted text stay as they are until Commit.
    values_[field] = Clamped(field, value);
    return true;
}

long double TPrintLayout::Clamped(TLayoutField field, long double value) const {
    // A maximum below the minimum (a sheet smaller than a millimetre) leaves the minimum.
    return std::max(std::min(value, RangeMax(field)), RangeMin(field));
}

void TPrintLayout::UpDownClick(TLayoutField field, int position) {
    const long double step = UnitStep();
    const long double previous = step * values_[field];
    // The part finer than a step survives the click: at 2.57 inches the position is 25 with 0.7
    // left over, so moving to 26 gives 2.6 + 0.07 = 2.67.
    const long double below = previous - std::trunc(previous);
    const long double value = Clamped(field, position / step + below / step);
    values_[field] = value;
    Apply(field, value);
}

void TPrintLayout::SetText(TLayoutField field) {
    // values_ keeps the full precision; the two decimals are for display.
    texts_[field] = FormatDecimal(values_[field], 2);
}

void TPrintLayout::Apply(TLayoutField field, long double value) {
    TPrintedImage* entry = Active();
    // An infinite or NaN value is dropped before it reaches the field or the entry.
    if (!entry || !std::isfinite(value)) return;
    values_[field] = value;
    SetText(field);
    switch (field) {
    case lfTop:
        entry->Top = UnitToPixels(value, printer_.PrinterDpiY, units_);
        break;
    case lfLeft:
        entry->Left = UnitToPixels(value, printer_.PrinterDpiX, units_);
        break;
    case lfWidth:
        entry->Width = UnitToPixels(value, printer_.PrinterDpiX, units_);
        // With a ratio of 0.75, a width of 100 sets the height to 75. applyingWidth_ stops that
        // inner call from coupling back to the width and from running SetCheckBoxes with the
        // change half done.
        if (entry->KeepAspectRatio && !applyingHeight_ && !showing_) {
            applyingWidth_ = true;
            Apply(lfHeight, value * entry->AspectRatio);
            applyingWidth_ = false;
        }
        // A centred picture has to move when its size changes. This runs after the coupled height
        // is stored, so centring sees both new sizes.
        if (editable_[lfWidth] && !applyingHeight_) SetCheckBoxes();
        break;
    case lfHeight:
        entry->Height = UnitToPixels(value, printer_.PrinterDpiY, units_);
        if (entry->KeepAspectRatio && !applyingWidth_ && !showing_ && entry->AspectRatio > 0) {
            applyingHeight_ = true;
            Apply(lfWidth, value / entry->AspectRatio);
            applyingHeight_ = false;
        }
        if (editable_[lfHeight] && !applyingWidth_) SetCheckBoxes();
        break;
    }
}

void TPrintLayout::LoadOptions() {
    const TPrintedImage* entry = Active();
    if (!entry) return;
    // The order must match TLayoutOption, whose values index options_.
    options_ = {entry->KeepAspectRatio, entry->FitToPage, entry->OneToOne,
                entry->CenterHorizontally, entry->CenterVertically};
}

void TPrintLayout::SetCheckBoxes() {
    TPrintedImage* entry = Active();
    if (!entry) return;
    entry->KeepAspectRatio = options_[loKeepAspectRatio];
    entry->FitToPage = options_[loFitToPage];
    entry->OneToOne = options_[loOneToOne];
    entry->CenterHorizontally = options_[loCenterHorizontally];
    entry->CenterVertically = options_[loCenterVertically];

    editable_[lfLeft] = !entry->CenterHorizontally;
    editable_[lfTop] = !entry->CenterVertically;
    // Must be set before the Apply calls below: a locked size field keeps Apply from calling
    // SetCheckBoxes again, which would otherwise recurse without end.
    editable_[lfWidth] = editable_[lfHeight] = !(entry->OneToOne || entry->FitToPage);

    if (entry->FitToPage) {
        long double height = MmToUnit(printer_.PrintableHeightMm, units_);
        long double width = MmToUnit(printer_.PrintableWidthMm, units_);
        if (entry->KeepAspectRatio && entry->AspectRatio > 0) {
            // Picks the largest size of the right proportions. In 200 x 280 mm, a ratio of 0.75
            // gives 200 x 150, while 1.5 would need a height of 300, so the width becomes 280 /
            // 1.5, about 186.7. The place is left alone unless centring is on.
            if (height >= width * entry->AspectRatio)
                height = width * entry->AspectRatio;
            else
                width = height / entry->AspectRatio;
        }
        Apply(lfHeight, height);
        Apply(lfWidth, width);
    }
    if (entry->OneToOne && entry->Image) {
        // One image pixel per printer dot, whatever the image's resolution.
        Apply(lfWidth, PixelsToUnit(entry->Image->Width(), printer_.PrinterDpiX, units_));
        Apply(lfHeight, PixelsToUnit(entry->Image->Height(), printer_.PrinterDpiY, units_));
    }
    // Centring comes last because it depends on the final size. It centres on the whole paper but
    // does not go before the printable area: paper 4960 and width 2000 give 1480, while width 4900
    // gives 30, which an offset of 100 raises to 100.
    if (entry->CenterHorizontally) {
        const int32_t left =
            std::max<int32_t>((printer_.PaperWidth - entry->Width) / 2, printer_.OffsetX);
        Apply(lfLeft, PixelsToUnit(left, printer_.PrinterDpiX, units_));
    }
    if (entry->CenterVertically) {
        const int32_t top =
            std::max<int32_t>((printer_.PaperHeight - entry->Height) / 2, printer_.OffsetY);
        Apply(lfTop, PixelsToUnit(top, printer_.PrinterDpiY, units_));
    }
}

void TPrintLayout::OptionClicked(TLayoutOption option, bool checked) {
    TPrintedImage* entry = Active();
    if (!entry) return;
    options_[option] = checked;
    switch (option) {
    case loKeepAspectRatio:
        if (!checked) break;
        options_[loOneToOne] = false;
        // Set on the entry right away because Apply below reads it to couple width and height.
        entry->KeepAspectRatio = true;
        entry->OneToOne = false;
        // Reduces the side that is too long, so the picture stays within its present box. With
        // ratio 0.75, 100 x 90 becomes 100 x 75, and 100 x 60 becomes 80 x 60.
        if (values_[lfHeight] >= values_[lfWidth] * entry->AspectRatio)
            Apply(lfHeight, values_[lfWidth] * entry->AspectRatio);
        else if (entry->AspectRatio > 0)
            Apply(lfWidth, values_[lfHeight] / entry->AspectRatio);
        break;
    case loFitToPage:
        // Both options dictate the size, so they exclude each other. Clearing this one unlocks the
        // fields but leaves the fitted size.
        if (checked) options_[loOneToOne] = false;
        break;
    case loOneToOne:
        if (checked) {
            options_[loKeepAspectRatio] = options_[loFitToPage] = false;
        } else {
            // Back to the image's own physical size.
            entry->OneToOne = false;
            int32_t width = 0, height = 0;
            OwnSize(*entry, width, height);
            entry->Width = width;
            entry->Height = height;
            // Written without Apply, so no coupling or SetCheckBoxes run comes between width and
            // height.
            values_[lfWidth] = PixelsToUnit(width, printer_.PrinterDpiX, units_);
            values_[lfHeight] = PixelsToUnit(height, printer_.PrinterDpiY, units_);
            SetText(lfWidth);
            SetText(lfHeight);
        }
        break;
    default:
        break;
    }
    SetCheckBoxes();
}

void TPrintLayout::ShowActiveFields() {
    const TPrintedImage* entry = Active();
    if (!entry) return;
    // Must come before the first Commit: Apply can run SetCheckBoxes, which would otherwise copy
    // the previously shown image's options into this entry.
    LoadOptions();
    editable_[lfLeft] = !entry->CenterHorizontally;
    editable_[lfTop] = !entry->CenterVertically;
    editable_[lfWidth] = editable_[lfHeight] = !(entry->OneToOne || entry->FitToPage);
    // Ordered like TLayoutField, and taken before the loop because each Commit writes to the
    // entry.
    const std::array<long double, 4> shown = {
        PixelsToUnit(entry->Top, printer_.PrinterDpiY, units_),
        PixelsToUnit(entry->Left, printer_.PrinterDpiX, units_),
        PixelsToUnit(entry->Width, printer_.PrinterDpiX, units_),
        PixelsToUnit(entry->Height, printer_.PrinterDpiY, units_)};
    // The stored size already has the proportions it should keep: shown, it is not coupled
    // again, which would move it by the rounding of a round trip through the unit.
    showing_ = true;
    for (TLayoutField field : {lfLeft, lfTop, lfWidth, lfHeight}) {
        // Showing also corrects the entry, since Commit stores the clamped value: with a printable
        // offset of 100, a Left of -50 becomes 100.
        values_[field] = Clamped(field, shown[field]);
        Commit(field);
    }
    showing_ = false;
}

void TPrintLayout::Select(int index) {
    // Changes list positions, so an index obtained from HitTest earlier may no longer name the
    // same entry.
    list_.Move(index, 0);
    ShowActiveFields();
}

bool TPrintLayout::DeleteActive() {
    // The last entry stays, so a list that had an active image keeps one.
    if (list_.Count() <= 1) return false;
    list_.Delete(0);
    ShowActiveFields();
    return true;
}

TBox TPrintLayout::PreviewBoxOf(const TPrintedImage& entry, const TPreviewGeometry& preview) const {
    return PreviewBox(printer_, preview, entry.Left, entry.Top, entry.Width, entry.Height);
}

int TPrintLayout::HitTest(const TPreviewGeometry& preview, int x, int y) const {
    // Searches from the front, the order opposite to drawing, so where pictures overlap the
    // topmost one is found.
    for (int i = 0; i < list_.Count(); ++i)
        if (const TPrintedImage* entry = list_.Items(i);
            entry && PreviewBoxOf(*entry, preview).Contains(x, y))
            return i;
    return -1;
}

void TPrintLayout::DragActive(const TPreviewGeometry& preview, int dx, int dy) {
    TPrintedImage* entry = Active();
    // The scales default to 0, and dividing by them would give no usable distance.
    if (!entry || preview.PreviewKX <= 0 || preview.PreviewKY <= 0) return;
    // Preview pixels divided by preview pixels per dot: 10 at a scale of 0.125 move the picture 80
    // dots.
    entry->Left += int32_t(std::trunc(dx / preview.PreviewKX));
    entry->Top += int32_t(std::trunc(dy / preview.PreviewKY));
    // Cleared before the fields are shown, or SetCheckBoxes would centre the picture again and
    // undo the drag.
    entry->CenterHorizontally = entry->CenterVertically = false;
    ShowActiveFields();
}
