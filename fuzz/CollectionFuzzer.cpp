// The collection reader on arbitrary bytes: whatever it keeps must write back and read again to
// the same colours.
#include "correction/ColorCollection.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryReader in(std::span<const uint8_t>(data, size));
    TRefColorList list;
    const TCollectionRead result = ReadCollection(in, list);
    if (result == TCollectionRead::BadMagic && list.Count() != 0) __builtin_trap();
    MemoryWriter out;
    if (!WriteCollection(out, list)) __builtin_trap();
    MemoryReader reread(out.Bytes);
    TRefColorList again;
    if (ReadCollection(reread, again) != TCollectionRead::Ok || again.Count() != list.Count())
        __builtin_trap();
    for (int i = 0; i < list.Count(); ++i) {
        const TRefColor &a = *list.Items(i), &b = *again.Items(i);
        if (a.Red != b.Red || a.Green != b.Green || a.Blue != b.Blue || a.Comment != b.Comment ||
            b.Selected != 0)
            __builtin_trap();
    }
    return 0;
}
