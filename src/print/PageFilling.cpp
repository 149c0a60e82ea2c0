/*
 * Keeps the list of sheet areas already printed on and supplies its record format to the base
 * list. Added areas have their far edges clamped, while areas read from a file are taken as they
 * stand and then filtered against the paper and the sheet numbers.
 */
#include "print/PageFilling.h"

#include <algorithm>
#include <climits>

void TPageFilling::AddArea(int sheet, int32_t left, int32_t top, int32_t width, int32_t height) {
    auto area = std::make_unique<TFilledArea>();
    area->Left = left;
    area->Top = top;
    // Summed in 64 bits so that a large sum stops at the limit instead of overflowing: 2147483000
    // + 1000 gives 2147483647.
    area->Right = int32_t(std::clamp<int64_t>(int64_t(left) + width, INT32_MIN, INT32_MAX));
    area->Bottom = int32_t(std::clamp<int64_t>(int64_t(top) + height, INT32_MIN, INT32_MAX));
    area->Sheet = sheet;
    Add(std::move(area));
}

void TPageFilling::ClearSheet(int sheet) {
    // Runs backwards so that a deletion does not shift the items still to be visited. Empty slots
    // go too, whatever the sheet.
    for (int i = Count() - 1; i >= 0; --i)
        if (!Items(i) || Items(i)->Sheet == sheet) Delete(i);
}

void TPageFilling::Load(const std::string& fileName, int32_t paperWidth, int32_t paperHeight) {
    // Cleared before opening, so a failed open cannot leave the former areas in place.
    Clear();
    FileReader in;
    if (in.Open(fileName)) Read(in, paperWidth, paperHeight);
}

void TPageFilling::Read(ByteReader& in, int32_t paperWidth, int32_t paperHeight) {
    // A short file keeps the records read before its end; a failure is no one's business.
    LoadFromStream(in);
    // Areas wholly off the paper, turned inside out or on no sheet are damage.
    for (int i = Count() - 1; i >= 0; --i) {
        const TFilledArea* a = Items(i);
        if (!a || a->Sheet < 0 || a->Sheet >= kPrintSheets || a->Right < a->Left ||
            a->Bottom < a->Top || a->Right <= 0 || a->Bottom <= 0 || a->Left >= paperWidth ||
            a->Top >= paperHeight)
            Delete(i);
    }
}

std::unique_ptr<TFilledArea> TPageFilling::ReadItem(ByteReader& in, bool& ok) {
    auto area = std::make_unique<TFilledArea>();
    ok = in.ReadI32(area->Left) && in.ReadI32(area->Top) && in.ReadI32(area->Right) &&
         in.ReadI32(area->Bottom) && in.ReadI32(area->Sheet);
    return ok ? std::move(area) : nullptr;
}

bool TPageFilling::WriteItem(ByteWriter& out, const TFilledArea* area) const {
    // An empty slot is written as a zero record, which keeps the record size fixed; Read drops it
    // again because its right edge is not above 0.
    const TFilledArea empty;
    const TFilledArea& a = area ? *area : empty;
    return out.WriteI32(a.Left) && out.WriteI32(a.Top) && out.WriteI32(a.Right) &&
           out.WriteI32(a.Bottom) && out.WriteI32(a.Sheet);
}

std::string PageFillingPathBeside(const std::string& configurationFile) {
    const size_t slash = configurationFile.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : configurationFile.substr(0, slash + 1);
    return folder + "Tintwise.prn";
}
