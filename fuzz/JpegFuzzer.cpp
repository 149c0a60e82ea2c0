// libFuzzer harness for the JPEG reader. Built with TINTWISE_FUZZ_REPLAY it is a plain program
// that decodes every file named on the command line (or every file in a named folder), so a
// corpus or a crasher can be replayed without libFuzzer.
#include "image/JpegFile.h"

#include <cstdint>
#include <memory>

namespace {
// Pictures up to 16 MB of pixels: large enough for every structure, small enough to stay fast.
constexpr int64_t kMaxFuzzImageBytes = int64_t(16) << 20;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<TDIBImage> image;
    if (DecodeJpeg(data, size, image, kMaxFuzzImageBytes) == TJpegStatus::jsOk)
        image->ComputeWhiteBlackPoints(); // touches every pixel and every row
    return 0;
}

#ifdef TINTWISE_FUZZ_REPLAY
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        if (fs::is_directory(argv[i]))
            for (const auto& entry : fs::recursive_directory_iterator(argv[i]))
                if (entry.is_regular_file()) files.push_back(entry.path());
        if (fs::is_regular_file(argv[i])) files.emplace_back(argv[i]);
    }
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    std::printf("replayed %zu files\n", files.size());
    return 0;
}
#endif
