// The configuration reader on arbitrary bytes, with and without strings; whatever it reads must
// lie in range, and write back and read again to the same record.
#include "base/Configuration.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    for (bool withStrings : {true, false}) {
        TProgramConfiguration config;
        MemoryReader in(bytes);
        ReadConfiguration(in, config, withStrings);
        // Whatever the bytes, what was read is a usable setting.
        const long double level = config.BackgroundLevel;
        if (config.JpegQuality < 1 || config.JpegQuality > 100 || config.FilterPasses < 1 ||
            config.FilterPasses > 10 || !(config.Gamma >= 0.01f && config.Gamma <= 9.99f) ||
            !(level >= 0.01L && level <= 9.99L) || config.ProgressDelay < 0 ||
            config.ProgressDelay > 59 || config.PrintCopies < 1 || config.ExampleSpeed < 1 ||
            config.ExampleSpeed > 20 || config.CreateNewWindow > 1)
            __builtin_trap();
        MemoryWriter out;
        if (!WriteConfiguration(out, config, withStrings)) __builtin_trap();
        TProgramConfiguration again;
        again.ExampleSpeed = config.ExampleSpeed; // a block without strings keeps it
        MemoryReader reread(out.Bytes);
        if (!ReadConfiguration(reread, again, withStrings)) __builtin_trap();
        if (std::memcmp(static_cast<TConfigFields*>(&again), static_cast<TConfigFields*>(&config),
                        sizeof(TConfigFields)) != 0 ||
            (withStrings && (again.ImagesFolder != config.ImagesFolder ||
                             again.CollectionFile != config.CollectionFile)))
            __builtin_trap();
    }
    return 0;
}
