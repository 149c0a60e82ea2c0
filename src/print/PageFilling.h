#pragma once
#include "base/MyList.h"

#include <cstdint>
#include <string>

// A part of a sheet already printed on, in printer pixels from the paper's corner; 20 bytes in
// the layout file.
struct TFilledArea {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;  // left + width
    int32_t Bottom = 0; // top + height
    int32_t Sheet = 0;  // 0..3, the tabs "Page 1" to "Page 4"
};

inline constexpr int kPrintSheets = 4;

// The used areas of the four sheets, kept in "Tintwise.prn" as a record list: int32 count, then
// that many 20-byte records (five little-endian int32), no magic, no version.
class TPageFilling : public TMyList<TFilledArea> {
  public:
    // Adds the area (left, top, left + width, top + height) on the sheet.
    void AddArea(int sheet, int32_t left, int32_t top, int32_t width, int32_t height);
    // Forgets every used area of the sheet; the other sheets keep theirs.
    void ClearSheet(int sheet);

    // Reads the file without any message: a missing or unreadable file gives an empty list, a
    // file cut short (or whose count promises more than it holds) the whole records before its
    // end. Memory grows only with the records actually read. Areas wholly off a paper of the given
    // size (printer pixels), inside out or on no sheet 0..3 are dropped.
    void Load(const std::string& fileName, int32_t paperWidth = INT32_MAX,
              int32_t paperHeight = INT32_MAX);
    // The same from a stream.
    void Read(ByteReader& in, int32_t paperWidth, int32_t paperHeight);
    // Creates or replaces the file through the safe writer; false on failure (callers ignore it).
    bool Save(const std::string& fileName) const { return SaveToFile(fileName); }

  protected:
    std::unique_ptr<TFilledArea> ReadItem(ByteReader& in, bool& ok) override;
    bool WriteItem(ByteWriter& out, const TFilledArea* area) const override;
};

// "Tintwise.prn" in the folder of the given configuration file.
std::string PageFillingPathBeside(const std::string& configurationFile);
