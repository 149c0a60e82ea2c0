#include "image/TiffBinding.h"

#include "base/Progress.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

namespace {

// A bottom-up image of the given depth; the colour table (when there is one) and the pixels are
// filled with a pattern.
std::unique_ptr<TDIBImage> MakeImage(int width, int height, int bitCount, uint32_t clrUsed) {
    TBitmapInfoHeader h;
    h.biWidth = width;
    h.biHeight = height;
    h.biBitCount = uint16_t(bitCount);
    h.biClrUsed = clrUsed;
    auto image = std::make_unique<TDIBImage>();
    EXPECT_TRUE(image->Allocate(h));
    uint8_t* table = reinterpret_cast<uint8_t*>(image->Header) + sizeof(TBitmapInfoHeader);
    for (int i = 0; i < image->HeaderSize() - int(sizeof(TBitmapInfoHeader)); ++i)
        table[i] = uint8_t(i * 5);
    for (int64_t i = 0; i < image->ImageSize(); ++i)
        image->Bits[i] = uint8_t(i * 7 + 3);
    return image;
}

bool SamePixels(const TDIBImage& a, const TDIBImage& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.TopRow(y), b.TopRow(y), size_t(a.Width()) * 3) != 0) return false;
    return true;
}

// Runs something when the progress of an operation begins, then stays out of the way.
class SinkOnBegin : public ProgressSink {
  public:
    explicit SinkOnBegin(std::function<void()> onBegin)
        : onBegin_(std::move(onBegin)), previous_(SetProgressSink(this)) {}
    ~SinkOnBegin() override { SetProgressSink(previous_); }
    void Begin(const std::string&, bool) override {
        if (onBegin_) onBegin_();
    }
    bool Step(float) override { return true; }
    void End() override {}

  private:
    std::function<void()> onBegin_;
    ProgressSink* previous_;
};

TEST(TiffBinding, TwentyFourBitImageWithAColourTableSaves) {
    TempFolder folder;
    ScriptedDialogs dialogs;
    auto image = MakeImage(13, 7, 24, 16);
    ASSERT_TRUE(SaveTiff(folder.File("table.tif"), *image)) << dialogs.OnlyMessage();
    std::unique_ptr<TDIBImage> read;
    ASSERT_TRUE(LoadTiff(folder.File("table.tif"), read)) << dialogs.OnlyMessage();
    EXPECT_TRUE(SamePixels(*read, *image));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST(TiffBinding, FileReplacedAfterTheQueryIsRefused) {
    // The library is asked twice: once for the tags, once for the pixels. Between the two (as the
    // progress begins) the file is replaced by one that no longer matches the first answer.
    struct Case {
        const char* what;
        std::unique_ptr<TDIBImage> replacement;
    };
    Case cases[] = {
        {"palette image of the same size", MakeImage(40, 30, 8, 0)},
        {"smaller 24-bit image", MakeImage(20, 30, 24, 0)},
        {"shorter 24-bit image", MakeImage(40, 10, 24, 0)},
    };
    for (Case& c : cases) {
        TempFolder folder;
        ScriptedDialogs dialogs;
        const std::string name = folder.File("photo.tif"), other = folder.File("other.tif");
        ASSERT_TRUE(SaveTiff(name, *MakeImage(40, 30, 24, 0))) << c.what;
        ASSERT_TRUE(SaveTiff(other, *c.replacement)) << c.what;
        SinkOnBegin swap([&] { std::filesystem::rename(other, name); });
        std::unique_ptr<TDIBImage> read;
        EXPECT_FALSE(LoadTiff(name, read)) << c.what;
        EXPECT_EQ(read, nullptr) << c.what;
        EXPECT_EQ(dialogs.messages.size(), 1u) << c.what;
    }
}

} // namespace
