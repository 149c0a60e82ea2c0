#pragma once
#include "regions/RefRegionList.h"

#include <cstdint>
#include <memory>
#include <string>

// One colour of the reference collection. The comment is UTF-8 text and may hold line breaks.
struct TRefColor {
    uint8_t Selected = 0; // 0 or 1; at most one colour of a collection is selected
    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;
    std::string Comment;
};

// The reference colour collection in display order. Each record is stored as selected flag, red,
// green, blue (one byte each) and the comment as a stream string; the flag is written as it
// stands and cleared on reading. A record list of the region family; the region operations that
// need region fields are never used on it.
class TRefColorList : public TRefRegionListOf<TRefColor> {
  public:
    // Clears every selected flag.
    void ClearSelection();
    // Deletes every selected colour, from the last to the first; the smallest index deleted, or
    // -1 when none was selected.
    int DeleteSelected();
    // The first selected colour, or null.
    TRefColor* FirstSelected() const;
    // The index of the first selected colour, or -1.
    int SelectedIndex() const;
    // Red, green, blue and comment of the first selected colour; false when none is selected.
    bool GetSelectedColor(uint8_t& red, uint8_t& green, uint8_t& blue, std::string& comment) const;

  protected:
    // A record whose comment is longer than what remains of the stream is refused before anything
    // is allocated for it. A comment that is not valid UTF-8 is taken as Windows-1252.
    std::unique_ptr<TRefColor> ReadItem(ByteReader& in, bool& ok) override;
    bool WriteItem(ByteWriter& out, const TRefColor* color) const override;
};
