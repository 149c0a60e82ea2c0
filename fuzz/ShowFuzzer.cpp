// The example reader on arbitrary bytes: a stream it accepts must write back to the same bytes
// once the bytes without a meaning are zeroed, and read again to the same commands.
#include "examples/ShowList.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryReader in(std::span<const uint8_t>(data, size));
    TShowList list;
    list.HeaderOnly = size > 0 && (data[size - 1] & 1); // both kinds of read
    const TShowRead result = list.ReadFromStream(in, "/examples/");
    if (result != TShowRead::Ok) return 0;
    list.HeaderOnly = false;
    MemoryWriter out;
    if (!list.WriteToStream(out)) __builtin_trap();
    TShowList again;
    MemoryReader reread(out.Bytes);
    if (again.ReadFromStream(reread, "/examples/") != TShowRead::Ok) __builtin_trap();
    if (again.Count() != list.Count() || again.InitialState != list.InitialState) __builtin_trap();
    MemoryWriter second;
    if (!again.WriteToStream(second) || second.Bytes != out.Bytes) __builtin_trap();
    for (int i = 0; i < list.Count(); ++i) {
        const TShowCommand &a = *list.Items(i), &b = *again.Items(i);
        if (a.index() != b.index()) __builtin_trap();
        if (const auto* open = std::get_if<TShowCmdOpenFile>(&a))
            if (open->Path != std::get<TShowCmdOpenFile>(b).Path) __builtin_trap();
    }
    return 0;
}
