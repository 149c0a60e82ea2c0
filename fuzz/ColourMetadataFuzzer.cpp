// libFuzzer harness for what the program reads of colour profiles and metadata: the input is
// taken as an ICC profile (checked, described, used to convert a small picture), as a TIFF and a
// JPEG whose profile is looked for, and as a file whose EXIF, XMP and IPTC Exiv2 reads and the
// program writes again into a small JPEG.
#include "base/ByteStream.h"
#include "image/ColorProfile.h"
#include "image/EmbeddedProfile.h"
#include "image/ImageMetadata.h"
#include "image/JpegFile.h"
#include "image/JpegMarkers.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

std::unique_ptr<TDIBImage> SmallPicture() {
    TBitmapInfoHeader header;
    header.biWidth = 5;
    header.biHeight = 3;
    auto image = std::make_unique<TDIBImage>();
    image->Allocate(header);
    for (int64_t i = 0; i < image->ImageSize(); ++i)
        image->Bits[i] = uint8_t(i * 37);
    return image;
}

// A small JPEG to write metadata into, made once.
const std::string& TargetTemplate() {
    static const std::string name = [] {
        std::string file = "/tmp/colour-fuzz-" + std::to_string(getpid()) + ".jpg";
        WriteJpegFile(file, *SmallPicture(), 80);
        return file;
    }();
    return name;
}

void UseProfile(const TIccBytes& icc) {
    const TProfileCheck check = CheckProfile(icc);
    (void)ProfileDescription(icc);
    if (check != TProfileCheck::Usable) return;
    auto image = SmallPicture();
    ConvertImageToSrgb(*image, icc);
    (void)SrgbToProfile(icc, {10, 200, 30});
    std::array<double, 3> xyz{};
    ProfileRgbToXyz(icc, {0.2, 0.5, 0.9}, xyz);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TIccBytes bytes(data, data + size);
    UseProfile(bytes);
    MemoryReader tiff({data, size});
    UseProfile(ReadTiffIccProfile(tiff, 1u << 20));
    MemoryReader jpeg({data, size});
    UseProfile(IccProfileOf(ReadJpegMetadataMarkers(jpeg)));

    std::string problem;
    const TImageMetadata metadata = ReadImageMetadataFromBytes(data, size, "input", problem);
    if (!metadata.Empty()) {
        // Into a fresh copy of the template each time, as a save writes a fresh file.
        const std::string target = TargetTemplate() + ".out.jpg";
        WriteJpegFile(target, *SmallPicture(), 80);
        std::string reason;
        WriteImageMetadata(target, metadata, nullptr, *SmallPicture(), reason);
        std::remove(target.c_str());
    }
    return 0;
}
