/*
 * Reads and writes one region record field by field, in the same order both ways, as 32 bytes: 16
 * for the rectangle, 4 for kind and padding, 4 each for colour and group, 4 for the active flag
 * and padding.
 */
#include "regions/RefRegionList.h"

std::unique_ptr<TRefRegion> TRefRegionList::ReadItem(ByteReader& in, bool& ok) {
    auto record = std::make_unique<TRefRegion>();
    int32_t group = 0;
    uint8_t active = 0;
    // The first failed read skips the rest; the partly filled record is then dropped and null
    // returned.
    ok = in.ReadI32(record->Rect.Left) && in.ReadI32(record->Rect.Top) &&
         in.ReadI32(record->Rect.Right) && in.ReadI32(record->Rect.Bottom) &&
         in.ReadU8(record->Kind) && in.Read(record->Reserved1, 3) && in.ReadU32(record->Color) &&
         in.ReadI32(group) && in.ReadU8(active) && in.Read(record->Reserved2, 3);
    record->Group = group;
    record->Active = active != 0;
    return ok ? std::move(record) : nullptr;
}

// A null entry is written as a default record, so it still takes up its full length in the stream.
bool TRefRegionList::WriteItem(ByteWriter& out, const TRefRegion* record) const {
    const TRefRegion none;
    const TRefRegion& r = record ? *record : none;
    return out.WriteI32(r.Rect.Left) && out.WriteI32(r.Rect.Top) && out.WriteI32(r.Rect.Right) &&
           out.WriteI32(r.Rect.Bottom) && out.WriteU8(r.Kind) && out.Write(r.Reserved1, 3) &&
           out.WriteU32(r.Color) && out.WriteI32(r.Group) && out.WriteU8(r.Active ? 1 : 0) &&
           out.Write(r.Reserved2, 3);
}
