// Reading and writing a 6000 × 4000 24-bit TIFF: uncompressed and PackBits reads, uncompressed and
// LZW writes. The files live in a temporary folder made at start-up; the PackBits one comes from
// libtiff's tiffcp.
#include "TiffLibrary.h"

#include <benchmark/benchmark.h>

#include <algorithm>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/mman.h>
#include <vector>

namespace {

constexpr int kWidth = 6000, kHeight = 4000;
// Rows are padded to whole 4-byte units. At this width 24 * 6000 = 144000 bits give 18000 bytes,
// exactly 3 * 6000, so there is no padding; another width may need some.
constexpr size_t kStride = (24 * kWidth + 31) / 32 * 4;

// A large block that asks for huge pages, as the program's pixel blocks do.
struct Block {
    uint8_t* Data = nullptr;
    size_t Size = 0;
    explicit Block(size_t size) : Size(size) {
        const size_t align = 2 << 20;
        // aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded
        // up: 72,000,000 bytes become 35 blocks of 2 MiB.
        Data = static_cast<uint8_t*>(std::aligned_alloc(align, (size + align - 1) / align * align));
        madvise(Data, size, MADV_HUGEPAGE);
    }
    ~Block() { std::free(Data); }
};

struct Files {
    std::filesystem::path Dir;
    std::string Plain, PackBits, Output;
    TTIFFBitmapHeader Header{};
    Block Pixels{kStride * kHeight};

    Files() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tintwise-bench-XXXXXX").string();
        // mkdtemp writes the folder's final name over the X's, so the pattern has to be a writable
        // string.
        Dir = mkdtemp(pattern.data());
        Plain = (Dir / "plain.tif").string();
        PackBits = (Dir / "packbits.tif").string();
        Output = (Dir / "out.tif").string();
        // A photograph-like picture: smooth gradients with a little noise.
        uint32_t s = 1;
        for (int y = 0; y < kHeight; ++y) {
            uint8_t* row = Pixels.Data + size_t(y) * kStride;
            for (int x = 0; x < kWidth; ++x) {
                s = s * 1664525u + 1013904223u;
                // The top three bits give 0 to 7, so the noise runs from -4 to 3. Near the dark
                // edges the sum can fall below zero, and without the clamp -4 would wrap to 252.
                // The fixed seed makes the same picture on each run.
                const int noise = int(s >> 29) - 4;
                row[3 * x + 0] = uint8_t(std::clamp(x * 255 / kWidth + noise, 0, 255));
                row[3 * x + 1] = uint8_t(std::clamp(y * 255 / kHeight + noise, 0, 255));
                row[3 * x + 2] =
                    uint8_t(std::clamp((x + y) * 255 / (kWidth + kHeight) + noise, 0, 255));
            }
            std::memset(row + 3 * kWidth, 0, kStride - 3 * kWidth);
        }
        Header.biSize = 40;
        Header.biWidth = kWidth;
        Header.biHeight = kHeight;
        Header.biPlanes = 1;
        Header.biBitCount = 24;
        Header.biXPelsPerMeter = Header.biYPelsPerMeter = 11811;
        // Store reads Header and Pixels, so both must be filled by now, and tiffcp needs this file
        // as its input.
        if (Store(Plain, tiffStorePlain) != tiffOk) std::abort();
        const std::string command = "tiffcp -c packbits " + Plain + " " + PackBits;
        if (std::system(command.c_str()) != 0) std::abort();
    }
    ~Files() { std::filesystem::remove_all(Dir); }

    int Store(const std::string& path, uint8_t mode) {
        TTIFFImageInfo info{};
        info.DotRange[1] = 255;
        return StoreTIFF(path.c_str(), mode, info, &Header, Pixels.Data, nullptr);
    }
};

Files& TheFiles() {
    // Built on the first call and kept until the program exits, so the set-up runs once and stays
    // outside the timed loops.
    static Files files;
    return files;
}

void Read(benchmark::State& state, const std::string& path) {
    Block bits(kStride * kHeight);
    // Touches the pages beforehand, so that the first timed read does not pay for mapping them.
    std::memset(bits.Data, 0, bits.Size);
    uint8_t header[40 + 1024];
    TTIFFImageInfo info;
    for (auto _ : state) {
        // Set afresh for each read, because ReadTIFF gets a pointer to it and may change it.
        int32_t size = int32_t(bits.Size);
        if (ReadTIFF(path.c_str(), tiffReadImage, 1, &size, &info, header, bits.Data, nullptr) !=
            tiffOk)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(bits.Data);
    }
    // Counts the unpacked pixel bytes, 72,000,000 per pass, not the file's size, so the rates of
    // both formats compare directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kStride) * kHeight);
}

void BM_ReadUncompressed(benchmark::State& state) {
    Read(state, TheFiles().Plain);
}
void BM_ReadPackBits(benchmark::State& state) {
    Read(state, TheFiles().PackBits);
}

void Write(benchmark::State& state, uint8_t mode) {
    Files& files = TheFiles();
    for (auto _ : state)
        if (files.Store(files.Output, mode) != tiffOk) state.SkipWithError("write failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kStride) * kHeight);
}

void BM_WriteUncompressed(benchmark::State& state) {
    Write(state, tiffStorePlain);
}
void BM_WriteLzw(benchmark::State& state) {
    Write(state, tiffStoreLzw);
}

// Wall-clock time includes waiting for the file system, which CPU time would leave out.
BENCHMARK(BM_ReadUncompressed)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadPackBits)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteUncompressed)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteLzw)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
