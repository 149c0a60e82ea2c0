#pragma once
#include "base/MyList.h"
#include "base/Rect.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// The kinds of region records: reference regions live in an image window's region list, areas in
// its area list.
enum TRegionKind : uint8_t {
    rkRefBlack = 0,
    rkRefWhite = 1,
    rkRefGray = 2,
    rkColorRegion = 3,
    rkInternalArea = 4,
    rkExternalArea = 5,
};

// One region or area, 32 bytes. Rect is in image pixels, left <= right, top <= bottom, right and
// bottom exclusive. Color (colour regions only) is a window-system colour value: red in bits 0-7,
// green 8-15, blue 16-23. Group is set by GroupByColor.
struct TRefRegion {
    TRect Rect;
    uint8_t Kind = rkRefBlack;
    uint8_t Reserved1[3] = {0, 0, 0};
    uint32_t Color = 0;
    int32_t Group = 0;
    bool Active = false;
    uint8_t Reserved2[3] = {0, 0, 0};
};
static_assert(sizeof(TRefRegion) == 32);
static_assert(offsetof(TRefRegion, Rect) == 0);
static_assert(offsetof(TRefRegion, Kind) == 16);
static_assert(offsetof(TRefRegion, Color) == 20);
static_assert(offsetof(TRefRegion, Group) == 24);
static_assert(offsetof(TRefRegion, Active) == 28);
static_assert(sizeof(bool) == 1);

// Red, green and blue in a window-system colour value.
constexpr uint32_t MakeColorRef(uint8_t red, uint8_t green, uint8_t blue) {
    return uint32_t(red) | uint32_t(green) << 8 | uint32_t(blue) << 16;
}

// The operations on lists whose records carry the region fields (Rect, Kind, Color, Group,
// Active). A template so that the collection's list, whose records are longer, shares them; an
// operation is only compiled for a record type that uses it.
template <class TRecord> class TRefRegionListOf : public TMyList<TRecord> {
  public:
    // The first entry of the kind, or null.
    TRecord* FindKind(int kind) const {
        for (const auto& item : this->items_)
            if (item && item->Kind == kind) return item.get();
        return nullptr;
    }
    // Deletes the entry of the record's kind (its rectangle copied to oldRect) if there is one,
    // then inserts the record at the front. True when an entry was replaced.
    bool ReplaceKind(std::unique_ptr<TRecord> record, TRect& oldRect) {
        bool replaced = false;
        if (TRecord* old = FindKind(record->Kind)) {
            oldRect = old->Rect;
            this->Remove(old);
            replaced = true;
        }
        this->Insert(0, std::move(record));
        return replaced;
    }
    // Clears Active on every entry; returns the last entry that had it, or null.
    TRecord* ClearActive() {
        TRecord* last = nullptr;
        for (const auto& item : this->items_)
            if (item && item->Active) {
                item->Active = false;
                last = item.get();
            }
        return last;
    }
    // Makes the record the active one; returns the previously active entry, or null when there
    // was none or it was the same record.
    TRecord* SetActive(TRecord* record) {
        TRecord* previous = ClearActive();
        if (record) record->Active = true;
        return previous == record ? nullptr : previous;
    }
    // The first active entry, or null.
    TRecord* GetActive() const {
        for (const auto& item : this->items_)
            if (item && item->Active) return item.get();
        return nullptr;
    }
    // Numbers the entries of the kind by target colour: entries with equal Color share a Group
    // (0, 1, 2 ... in order of first appearance). Returns the number of groups, 0 when the list
    // has no entry of the kind.
    int GroupByColor(int kind) {
        int groups = 0;
        for (const auto& item : this->items_)
            if (item && item->Kind == kind) item->Group = -1;
        for (const auto& first : this->items_) {
            if (!first || first->Kind != kind || first->Group != -1) continue;
            for (const auto& item : this->items_)
                if (item && item->Kind == kind && item->Color == first->Color) item->Group = groups;
            ++groups;
        }
        return groups;
    }
};

// Reference regions or areas of an image window. Never written to files; the stream form (the
// 32-byte record as it lies in memory, little-endian) exists because every record list has one.
class TRefRegionList : public TRefRegionListOf<TRefRegion> {
  protected:
    std::unique_ptr<TRefRegion> ReadItem(ByteReader& in, bool& ok) override;
    bool WriteItem(ByteWriter& out, const TRefRegion* record) const override;
};
