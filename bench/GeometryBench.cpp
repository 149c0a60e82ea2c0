// The geometry operations on a 6000 x 4000 image, each beside the plain work it is measured
// against: a copy of the pixel block, a copy of the fragment's rows, a three-table gray loop. And
// loading the image from a BMP file beside reading the file into a fresh block.
#include "base/ParallelRows.h"
#include "base/ThreadCount.h"
#include "geometry/Geometry.h"
#include "image/BmpFile.h"
#include "image/PixelBlock.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <random>

namespace {

constexpr int kW = 6000, kH = 4000;

// Smooth gradients with noise, like a photo's pixels as far as the caches can tell.
const TDIBImage& Photo() {
    static TDIBImage image;
    if (!image.Header) {
        TBitmapInfoHeader h;
        h.biWidth = kW;
        h.biHeight = kH;
        h.biXPelsPerMeter = 11811;
        h.biYPelsPerMeter = 11811;
        image.Allocate(h);
        std::mt19937 random(7);
        for (int y = 0; y < kH; ++y) {
            uint8_t* p = image.TopRow(y);
            for (int x = 0; x < kW; ++x) {
                const int n = int(random() % 16);
                p[3 * x] = uint8_t(x / 24 + n);
                p[3 * x + 1] = uint8_t(y / 16 + n);
                p[3 * x + 2] = uint8_t((x + y) / 40 + n);
            }
        }
    }
    return image;
}

// The operations take the thread count as their last argument (0: every core).
void Rotate(benchmark::State& state) {
    const TDIBImage& image = Photo();
    SetThreadCount(int(state.range(1)));
    for (auto _ : state) {
        std::unique_ptr<TDIBImage> result;
        benchmark::DoNotOptimize(RotateImage(image, int(state.range(0)), nullptr, result));
    }
}
BENCHMARK(Rotate)
    ->ArgNames({"direction", "threads"})
    ->ArgsProduct({{kRotate90, kRotate180, kRotate270}, {1, 2, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A fresh block and a copy of the pixels into it: what a 180-degree turn must at least do.
void PlainCopy(benchmark::State& state) {
    const TDIBImage& image = Photo();
    for (auto _ : state) {
        PixelBlock block(size_t(image.ImageSize()));
        std::memcpy(block.data(), image.Bits, block.size());
        benchmark::DoNotOptimize(block.data());
    }
}
BENCHMARK(PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a fresh 72 MB block's pages cost: the block is written once from its start (a memset), as
// a fresh block with huge pages (the program's blocks: argument 1), with ordinary 4 KiB pages
// (0), and as one block written again and again (2: no page is new, only the writing remains).
void FreshBlockFirstWrite(benchmark::State& state) {
    const size_t size = size_t(Photo().ImageSize());
    const size_t huge = size_t(2) << 20, rounded = (size + huge - 1) / huge * huge;
    const int kind = int(state.range(0));
    void* kept = kind == 2 ? std::aligned_alloc(huge, rounded) : nullptr;
    if (kept) madvise(kept, rounded, MADV_HUGEPAGE);
    for (auto _ : state) {
        void* p = kept;
        if (!p) {
            p = std::aligned_alloc(huge, rounded);
            madvise(p, rounded, kind == 1 ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
        }
        std::memset(p, 1, size);
        benchmark::DoNotOptimize(p);
        if (!kept) std::free(p);
    }
    std::free(kept);
}
BENCHMARK(FreshBlockFirstWrite)
    ->ArgName("pages")
    ->Arg(1)
    ->Arg(0)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same copy into a fresh block in row bands on the given threads (0: every core): what a
// quarter turn on those threads is measured by.
void BandedCopy(benchmark::State& state) {
    const TDIBImage& image = Photo();
    SetThreadCount(int(state.range(0)));
    const std::ptrdiff_t stride = image.RowStride();
    for (auto _ : state) {
        PixelBlock block(size_t(image.ImageSize()));
        ParallelRows(
            image.Height(), 2 * stride,
            [&](std::ptrdiff_t begin, std::ptrdiff_t end) {
                std::memcpy(block.data() + begin * stride, image.Bits + begin * stride,
                            size_t((end - begin) * stride));
            },
            [](float) { return true; });
        benchmark::DoNotOptimize(block.data());
    }
}
BENCHMARK(BandedCopy)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void Resize(benchmark::State& state) {
    const TDIBImage& image = Photo();
    const int percent = int(state.range(0));
    SetThreadCount(int(state.range(1)));
    for (auto _ : state) {
        std::unique_ptr<TDIBImage> result;
        benchmark::DoNotOptimize(
            ResizeImage(image, kW * percent / 100, kH * percent / 100, nullptr, result));
    }
}
BENCHMARK(Resize)->ArgsProduct({{50, 150}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime();

void Cut(benchmark::State& state) {
    const TDIBImage& image = Photo();
    for (auto _ : state) {
        std::unique_ptr<TDIBImage> result;
        benchmark::DoNotOptimize(CutFragment(image, {1000, 1000, 4000, 3000}, nullptr, result));
    }
}
BENCHMARK(Cut)->Unit(benchmark::kMillisecond);

// The fragment's rows copied into a fresh block.
void PlainFragmentCopy(benchmark::State& state) {
    const TDIBImage& image = Photo();
    for (auto _ : state) {
        const size_t stride = 3000 * 3;
        PixelBlock block(stride * 2000);
        for (int y = 0; y < 2000; ++y)
            std::memcpy(block.data() + y * stride, image.TopRow(1000 + y) + 3000, stride);
        benchmark::DoNotOptimize(block.data());
    }
}
BENCHMARK(PlainFragmentCopy)->Unit(benchmark::kMillisecond);

TDIBImage& GrayTarget() {
    static TDIBImage target;
    if (!target.Header) {
        target.AllocateLike(Photo());
        std::memset(target.Bits, 0, size_t(target.ImageSize()));
    }
    return target;
}

void Gray(benchmark::State& state) {
    const TDIBImage& image = Photo();
    TDIBImage& target = GrayTarget();
    SetThreadCount(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ConvertToGray(image, target, nullptr));
}
BENCHMARK(Gray)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// gray = red table + green table + blue table, one byte each, into the same target.
void ThreeTableGray(benchmark::State& state) {
    const TDIBImage& image = Photo();
    TDIBImage& target = GrayTarget();
    static uint8_t tr[256], tg[256], tb[256];
    for (int i = 0; i < 256; ++i) {
        tr[i] = uint8_t(i * 30 / 100);
        tg[i] = uint8_t(i * 59 / 100);
        tb[i] = uint8_t(i * 11 / 100);
    }
    for (auto _ : state) {
        for (int y = 0; y < kH; ++y) {
            const uint8_t* s = image.TopRow(y);
            uint8_t* d = target.TopRow(y);
            for (int x = 0; x < kW; ++x, s += 3, d += 3) {
                const uint8_t g = uint8_t(tr[s[2]] + tg[s[1]] + tb[s[0]]);
                d[0] = g;
                d[1] = g;
                d[2] = g;
            }
        }
        benchmark::DoNotOptimize(target.Bits);
    }
}
BENCHMARK(ThreeTableGray)->Unit(benchmark::kMillisecond);

// The photo as a BMP file in the temporary folder (memory-backed where /dev/shm is), removed at
// the end of the run.
struct TTemporaryFile {
    std::string Name;
    ~TTemporaryFile() { std::filesystem::remove(Name); }
};

const std::string& PhotoFile() {
    static const TTemporaryFile file = [] {
        const std::filesystem::path folder = std::filesystem::is_directory("/dev/shm")
                                                 ? "/dev/shm"
                                                 : std::filesystem::temp_directory_path();
        const std::string name =
            (folder / ("tintwise-bench-" + std::to_string(getpid()) + ".bmp")).string();
        if (WriteBitmapFile(name, Photo().Header, Photo().Bits) != 0) std::abort();
        return TTemporaryFile{name};
    }();
    return file.Name;
}

void LoadBmp(benchmark::State& state) {
    SetThreadCount(int(state.range(0)));
    for (auto _ : state) {
        std::unique_ptr<TDIBImage> image;
        if (ReadBitmapFile(PhotoFile(), image) != 0) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(image->Bits);
    }
}
BENCHMARK(LoadBmp)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The least a load does: the whole file read into a fresh block of its size.
void ReadIntoFreshBlock(benchmark::State& state) {
    for (auto _ : state) {
        const int fd = open(PhotoFile().c_str(), O_RDONLY);
        const off_t size = lseek(fd, 0, SEEK_END);
        PixelBlock block{size_t(size)};
        for (off_t done = 0; done < size;) {
            const ssize_t n = pread(fd, block.data() + done, size_t(size - done), done);
            if (n <= 0) break;
            done += n;
        }
        close(fd);
        benchmark::DoNotOptimize(block.data());
    }
}
BENCHMARK(ReadIntoFreshBlock)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
