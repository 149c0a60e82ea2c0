// Load and save of a large JPEG through the program's codec, next to libjpeg driven bare with
// the same settings (the codec's own cost), both in this program. The picture is
// $TINTWISE_BENCH_JPEG (default in the temporary folder), written here as a 6000 x 4000 picture at
// quality 75 when it does not exist yet. bench/jpeg-side-by-side uses the --decode and --encode
// modes to compare whole processes with djpeg and cjpeg.
#include "image/BmpFile.h"
#include "image/JpegFile.h"
#include "image/PixelBlock.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

namespace fs = std::filesystem;

namespace {

fs::path WorkDir() {
    static fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / "tintwise-jpeg-bench";
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// A 6000 x 4000 picture with smooth areas, edges and texture, roughly as costly as a photo.
std::unique_ptr<TDIBImage> MakePicture() {
    TBitmapInfoHeader h;
    h.biWidth = 6000;
    h.biHeight = 4000;
    h.biXPelsPerMeter = h.biYPelsPerMeter = 11811;
    auto image = std::make_unique<TDIBImage>();
    if (!image->Allocate(h)) std::abort();
    uint32_t noise = 12345;
    for (int y = 0; y < h.biHeight; ++y) {
        uint8_t* p = image->TopRow(y);
        for (int x = 0; x < h.biWidth; ++x, p += 3) {
            noise = noise * 1664525u + 1013904223u;
            int n = int(noise >> 28) - 8;
            double wave = std::sin(x / 150.0) * std::cos(y / 110.0);
            p[0] = uint8_t(std::clamp(int(120 + 100 * wave) + n, 0, 255));
            p[1] = uint8_t(std::clamp(int(255 * y / h.biHeight) + n, 0, 255));
            p[2] = uint8_t(std::clamp(((x / 400 + y / 300) % 2 ? 210 : 50) + n, 0, 255));
        }
    }
    return image;
}

const std::string& SourceFile() {
    static std::string file = [] {
        const char* given = std::getenv("TINTWISE_BENCH_JPEG");
        std::string path = given ? given : (WorkDir() / "source.jpg").string();
        if (!fs::exists(path) && WriteJpegFile(path, *MakePicture(), 75) != TJpegStatus::jsOk)
            std::abort();
        return path;
    }();
    return file;
}

const TDIBImage& SourceImage() {
    static std::unique_ptr<TDIBImage> image = [] {
        std::unique_ptr<TDIBImage> loaded;
        if (ReadJpegFile(SourceFile(), loaded) != TJpegStatus::jsOk) std::abort();
        return loaded;
    }();
    return *image;
}

void BM_LoadJpeg(benchmark::State& state) {
    SourceFile();
    for (auto _ : state) {
        std::unique_ptr<TDIBImage> image;
        if (!LoadJpeg(SourceFile(), image)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(image->Bits);
    }
}
BENCHMARK(BM_LoadJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

// As a batch worker reads picture after picture of one size: into the blocks the last one used.
void BM_LoadJpegInWorker(benchmark::State& state) {
    SourceFile();
    PixelBlockReuse reuse;
    for (auto _ : state) {
        std::unique_ptr<TDIBImage> image;
        if (!LoadJpeg(SourceFile(), image)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(image->Bits);
    }
}
BENCHMARK(BM_LoadJpegInWorker)->Unit(benchmark::kMillisecond)->UseRealTime();

// libjpeg alone: the same decoder settings into a block, top row first. Argument 0: one block
// for all runs (the codec's cost); 1: a fresh block per run, as a new image needs.
void BM_LibjpegDecodeBare(benchmark::State& state) {
    const TDIBImage& ref = SourceImage();
    const size_t stride = size_t(ref.RowStride());
    const size_t size = stride * size_t(ref.Height());
    PixelBlock block(size);
    std::memset(block.data(), 0, size);
    for (auto _ : state) {
        if (state.range(0) == 1) block = PixelBlock(size);
        uint8_t* pixels = block.data();
        FILE* file = std::fopen(SourceFile().c_str(), "rb");
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr err;
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_decompress(&cinfo);
        jpeg_stdio_src(&cinfo, file);
        jpeg_read_header(&cinfo, TRUE);
        cinfo.out_color_space = JCS_EXT_BGR;
        cinfo.dct_method = JDCT_ISLOW;
        jpeg_start_decompress(&cinfo);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW rows[4];
            int n = cinfo.rec_outbuf_height;
            for (int i = 0; i < n; ++i)
                rows[i] =
                    pixels +
                    std::min<size_t>(cinfo.output_scanline + i, cinfo.output_height - 1) * stride;
            jpeg_read_scanlines(&cinfo, rows, JDIMENSION(n));
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        std::fclose(file);
        benchmark::DoNotOptimize(pixels);
    }
}
BENCHMARK(BM_LibjpegDecodeBare)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveJpeg(benchmark::State& state) {
    const TDIBImage& image = SourceImage();
    const std::string target = (WorkDir() / "saved.jpg").string();
    for (auto _ : state)
        if (WriteJpegFile(target, image, 75) != TJpegStatus::jsOk)
            state.SkipWithError("save failed");
}
BENCHMARK(BM_SaveJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

// libjpeg alone: the writer's settings straight into the target file.
void BM_LibjpegEncodeBare(benchmark::State& state) {
    const TDIBImage& image = SourceImage();
    const std::string target = (WorkDir() / "bare.jpg").string();
    for (auto _ : state) {
        FILE* file = std::fopen(target.c_str(), "wb");
        jpeg_compress_struct cinfo;
        jpeg_error_mgr err;
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_compress(&cinfo);
        jpeg_stdio_dest(&cinfo, file);
        cinfo.image_width = JDIMENSION(image.Width());
        cinfo.image_height = JDIMENSION(image.Height());
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_EXT_BGR;
        jpeg_set_defaults(&cinfo);
        jpeg_set_quality(&cinfo, 75, TRUE);
        cinfo.dct_method = JDCT_ISLOW;
        jpeg_start_compress(&cinfo, TRUE);
        while (cinfo.next_scanline < cinfo.image_height) {
            JSAMPROW row = const_cast<uint8_t*>(image.TopRow(int(cinfo.next_scanline)));
            jpeg_write_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_compress(&cinfo);
        jpeg_destroy_compress(&cinfo);
        std::fclose(file);
    }
}
BENCHMARK(BM_LibjpegEncodeBare)->Unit(benchmark::kMillisecond)->UseRealTime();

// Whole-process counterparts of djpeg and cjpeg for bench/jpeg-side-by-side: the same files
// in and out, through the program's codecs.
int Decode(const std::string& in, const std::string& out) {
    std::unique_ptr<TDIBImage> image;
    if (ReadJpegFile(in, image) != TJpegStatus::jsOk) return 1;
    return WriteBitmapFile(out, image->Header, image->Bits) == 0 ? 0 : 1;
}

int Encode(const std::string& in, const std::string& out) {
    std::unique_ptr<TDIBImage> image;
    if (ReadBitmapFile(in, image) != 0) return 1;
    return WriteJpegFile(out, *image, 75) == TJpegStatus::jsOk ? 0 : 1;
}

} // namespace

// jpeg_bench [benchmark options] | --source (writes the picture, prints its path) |
// --decode IN.jpg OUT.bmp | --encode IN.bmp OUT.jpg
int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (argc == 2 && mode == "--source") return std::puts(SourceFile().c_str()) < 0;
    if (argc == 4 && mode == "--decode") return Decode(argv[2], argv[3]);
    if (argc == 4 && mode == "--encode") return Encode(argv[2], argv[3]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
