/*
 * Exercises the three exported functions ReadTIFF, StoreTIFF and SetTIFFWindow through the built
 * library. The fixture writes one small image whose pixels encode their own position, so a test
 * can tell from the returned bytes which rows and columns arrived. ReadTIFF keeps an unfinished
 * read between calls without a handle, and the window likewise stays set, so the order of calls
 * inside a test matters. The remaining tests check the symbol table, null headers and a store and
 * read round trip at several depths.
 */
#include "TiffTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <set>
#include <sstream>

using namespace tifftest;

namespace {

// If popen fails, status is left untouched, so a caller has to preset it to a failing value. The
// loop drains the pipe before pclose, which waits for the command and yields its exit status; a
// command ended by a signal gives -1.
std::string Output(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    int s = pclose(pipe);
    if (status) *status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    return out;
}

TEST(TiffLibrary, ExportsExactlyThreeFunctions) {
    // The library file this test runs against.
    Dl_info where{};
    // dladdr maps the address of ReadTIFF back to the file it was loaded from, so nm inspects the
    // very library under test.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&ReadTIFF), &where), 0);
    ASSERT_NE(where.dli_fname, nullptr);
    int status = -1;
    std::istringstream lines(
        Output("nm -D --defined-only " + std::string(where.dli_fname), &status));
    ASSERT_EQ(status, 0) << "nm failed";
    std::set<std::string> names;
    // The symbol name is the last field of an nm line. Without a space, rfind gives npos, and npos
    // + 1 wraps to 0, which keeps the whole line.
    for (std::string line; std::getline(lines, line);)
        names.insert(line.substr(line.rfind(' ') + 1));
    EXPECT_EQ(names, (std::set<std::string>{"ReadTIFF", "SetTIFFWindow", "StoreTIFF"}));
}

// A 24-bit image of 6 × 10 pixels in strips of 3 rows whose pixel bytes tell their position.
class PiecewiseRead : public ::testing::Test {
  protected:
    void SetUp() override {
        Bytes data;
        // Red holds the row, green the column and blue a constant 7.
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 6; ++x)
                data.insert(data.end(), {uint8_t(y), uint8_t(x), 7});
        std::vector<Bytes> strips;
        // Rows take 18 bytes in the file. Ten rows give strips of 3, 3, 3 and 1 rows; std::min
        // keeps the last one inside the data.
        for (int y = 0; y < 10; y += 3)
            strips.emplace_back(data.begin() + 18 * y, data.begin() + 18 * std::min(10, y + 3));
        WriteFile(path_ = dir_.File("a.tif"), Rgb24(6, 10, 3).Strips(strips).Build());
    }
    // Reads one call into a fresh buffer of size bytes; returns the code and the rows (top first)
    // as the row numbers stored in the pixels.
    int Call(uint8_t mode, int32_t size, std::vector<int>& rows, int32_t reduction = 1) {
        // A negative size gets an empty buffer here but is still passed on unchanged. The 0xCD
        // fill makes bytes that were not written stand out.
        Bytes bits(size_t(std::max(size, 0)), 0xCD);
        int32_t given = size;
        header_ = Dib();
        int code = ReadTIFF(path_.c_str(), mode, reduction, &given, &info_, &header_, bits.data(),
                            nullptr);
        rows.clear();
        // Rows are stored bottom-up, so the highest index is the top row. Codes above
        // tiffMoreToCome collect nothing.
        for (int y = header_.Header.biHeight - 1; y >= 0 && code <= tiffMoreToCome; --y) {
            // Six pixels take 18 bytes, padded to 20 per row. This stops the loop before it reads
            // past the buffer.
            if ((y + 1) * 20 > size) break;
            rows.push_back(bits[size_t(y) * 20 + 2]); // red byte of the first pixel
        }
        return code;
    }
    TempDir dir_;
    std::string path_;
    Dib header_;
    TTIFFImageInfo info_{};
};

TEST_F(PiecewiseRead, FromTheTop) {
    std::vector<int> rows;
    // 85 bytes hold four whole rows and the spare 5 stay unused. Pieces of 4, 4 and 2 rows also
    // cut through the 3-row strips.
    ASSERT_EQ(Call(tiffReadImage, 4 * 20 + 5, rows), tiffMoreToCome);
    EXPECT_EQ(rows, (std::vector<int>{0, 1, 2, 3}));
    ASSERT_EQ(Call(tiffReadContinue, 4 * 20, rows), tiffMoreToCome);
    EXPECT_EQ(rows, (std::vector<int>{4, 5, 6, 7}));
    ASSERT_EQ(Call(tiffReadContinue, 4 * 20, rows), tiffOk);
    EXPECT_EQ(header_.Header.biHeight, 2);
    EXPECT_EQ(rows, (std::vector<int>{8, 9}));
    EXPECT_EQ(Call(tiffReadContinue, 4 * 20, rows), tiffOutOfSequence);
}

TEST_F(PiecewiseRead, FromTheBottom) {
    // Room for 7 rows becomes pieces of 6 (two strips); the first piece holds the other 4.
    std::vector<int> rows;
    // The piece is whole strips: rows 6 to 9 are the last two strips, of 3 and 1 rows. Pieces come
    // from the bottom upwards, but Call still lists each one top row first.
    ASSERT_EQ(Call(tiffReadFromBottom, 7 * 20, rows), tiffMoreToCome);
    EXPECT_EQ(rows, (std::vector<int>{6, 7, 8, 9}));
    ASSERT_EQ(Call(tiffReadContinue, 6 * 20, rows), tiffOk);
    EXPECT_EQ(rows, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(PiecewiseRead, SequenceAndArgumentErrors) {
    std::vector<int> rows;
    struct Case {
        const char* what;
        uint8_t mode;
        int32_t size, reduction;
        int code;
    };
    // Each case fails without leaving a read pending, or the next one would report a sequence
    // error. With reduction 2 the image is 3 × 5 in rows of 12 bytes, so 60 bytes do not fit in 20
    // and pieces would be needed.
    for (Case c : {Case{"reduction 0", tiffReadQuery, 0, 0, tiffBadReduction},
                   Case{"reduction 1001", tiffReadImage, 200, 1001, tiffBadReduction},
                   Case{"mode 5", 5, 200, 1, tiffBadReadMode},
                   Case{"continue without a read", tiffReadContinue, 200, 1, tiffOutOfSequence},
                   Case{"pieces with reduction", tiffReadImage, 20, 2, tiffBadReadMode},
                   Case{"less than a row", tiffReadImage, 19, 1, tiffBufferTooSmall},
                   Case{"negative size", tiffReadImage, -1, 1, tiffBufferTooSmall}})
        EXPECT_EQ(Call(c.mode, c.size, rows, c.reduction), c.code) << c.what;

    // A new read while one is pending ends the pending one.
    ASSERT_EQ(Call(tiffReadImage, 40, rows), tiffMoreToCome);
    // 200 bytes would hold the whole image, so the pending read is the sole reason for this
    // failure.
    EXPECT_EQ(Call(tiffReadImage, 200, rows), tiffOutOfSequence);
    EXPECT_EQ(Call(tiffReadContinue, 200, rows), tiffOutOfSequence);
    // A continuation with a smaller buffer than the piece, or a reduction, fails and ends it.
    ASSERT_EQ(Call(tiffReadImage, 40, rows), tiffMoreToCome);
    EXPECT_EQ(Call(tiffReadContinue, 39, rows), tiffBufferTooSmall);
    EXPECT_EQ(Call(tiffReadContinue, 40, rows), tiffOutOfSequence);
    ASSERT_EQ(Call(tiffReadImage, 40, rows), tiffMoreToCome);
    EXPECT_EQ(Call(tiffReadContinue, 40, rows, 2), tiffBadReadMode);
    // A null header abandons the pending read and returns success.
    ASSERT_EQ(Call(tiffReadImage, 40, rows), tiffMoreToCome);
    int32_t size = 40;
    EXPECT_EQ(
        ReadTIFF(path_.c_str(), tiffReadContinue, 1, &size, &info_, nullptr, nullptr, nullptr),
        tiffOk);
    EXPECT_EQ(Call(tiffReadContinue, 40, rows), tiffOutOfSequence);
    EXPECT_EQ(Call(tiffReadImage, 200, rows), tiffOk);
}

TEST_F(PiecewiseRead, Window) {
    std::vector<int> rows;
    // Left 10 > Right 5 collapses to column 5; rows 4..20 are clipped to 4..9.
    SetTIFFWindow(10, 4, 5, 20);
    ASSERT_EQ(Call(tiffReadWindow, 200, rows), tiffOk);
    EXPECT_EQ(header_.Header.biWidth, 1);
    EXPECT_EQ(header_.Header.biHeight, 6);
    Bytes bits(4 * 6);
    int32_t size = int32_t(bits.size());
    ASSERT_EQ(
        ReadTIFF(path_.c_str(), tiffReadWindow, 1, &size, &info_, &header_, bits.data(), nullptr),
        tiffOk);
    for (int y = 0; y < 6; ++y)
        EXPECT_EQ((Bytes(&bits[4 * (5 - y)], &bits[4 * (5 - y)] + 4)),
                  (Bytes{7, 5, uint8_t(4 + y), 0}));
    // Both corners are inclusive: columns 1 to 3 and rows 2 to 3, so 9 bytes padded to 12 for each
    // of two rows. The first 12 bytes are the lower row, 3.
    SetTIFFWindow(1, 2, 3, 3);
    size = 2 * 12;
    ASSERT_EQ(
        ReadTIFF(path_.c_str(), tiffReadWindow, 1, &size, &info_, &header_, bits.data(), nullptr),
        tiffOk);
    EXPECT_EQ(header_.Header.biWidth, 3);
    EXPECT_EQ((Bytes(bits.begin(), bits.begin() + 12)),
              (Bytes{7, 1, 3, 7, 2, 3, 7, 3, 3, 0, 0, 0}));
    // One byte short fails outright; a window is not split into pieces.
    size = 2 * 12 - 1;
    EXPECT_EQ(
        ReadTIFF(path_.c_str(), tiffReadWindow, 1, &size, &info_, &header_, bits.data(), nullptr),
        tiffBufferTooSmall);
    // A window beyond the picture delivers nothing.
    SetTIFFWindow(100, 0, 200, 1);
    // The full size is restored so that the window, not the buffer, causes the error.
    size = int32_t(bits.size());
    EXPECT_EQ(
        ReadTIFF(path_.c_str(), tiffReadWindow, 1, &size, &info_, &header_, bits.data(), nullptr),
        tiffInvalidValue);
    SetTIFFWindow(0, 0, 0, 0);
}

// The callback receives just a float, so what it records has to live outside the tests. Clear this
// before each count.
std::vector<float> progressSeen;
bool Record(float f) {
    progressSeen.push_back(f);
    return true;
}
bool StopAtThird(float) {
    // The comma operator appends first and then tests the size: true for one and two entries,
    // false from the third on.
    return progressSeen.emplace_back(0), progressSeen.size() < 3;
}

TEST_F(PiecewiseRead, ProgressAndCancel) {
    Bytes bits(200);
    int32_t size = 200;
    progressSeen.clear();
    ASSERT_EQ(
        ReadTIFF(path_.c_str(), tiffReadImage, 1, &size, &info_, &header_, bits.data(), Record),
        tiffOk);
    // One call per row, 0.1 to 1.0, and a closing 1.0 make eleven.
    ASSERT_EQ(progressSeen.size(), 11u);
    EXPECT_FLOAT_EQ(progressSeen[0], 0.1f);
    EXPECT_FLOAT_EQ(progressSeen[9], 1.0f);
    EXPECT_FLOAT_EQ(progressSeen[10], 1.0f);
    progressSeen.clear();
    EXPECT_EQ(ReadTIFF(path_.c_str(), tiffReadImage, 1, &size, &info_, &header_, bits.data(),
                       StopAtThird),
              tiffCancelled);
    EXPECT_EQ(progressSeen.size(), 3u);
    // A cancelled piecewise read is over.
    size = 40;
    progressSeen.clear();
    ASSERT_EQ(
        ReadTIFF(path_.c_str(), tiffReadImage, 1, &size, &info_, &header_, bits.data(), Record),
        tiffMoreToCome);
    EXPECT_EQ(progressSeen.size(), 2u); // no 1.0 while more is to come
    // The list still holds two entries from the previous call, so StopAtThird cancels at its first
    // call here.
    EXPECT_EQ(ReadTIFF(path_.c_str(), tiffReadContinue, 1, &size, &info_, &header_, bits.data(),
                       StopAtThird),
              tiffCancelled);
    std::vector<int> rows;
    EXPECT_EQ(Call(tiffReadContinue, 40, rows), tiffOutOfSequence);
}

TEST(TiffLibrary, NullHeaderTouchesNothing) {
    TempDir dir;
    int32_t size = 0;
    // The file does not exist, so success shows that a null header returns before anything is
    // opened. The query further down passes a header and does fail to open it.
    EXPECT_EQ(ReadTIFF(dir.File("none.tif").c_str(), tiffReadImage, 1, &size, nullptr, nullptr,
                       nullptr, nullptr),
              tiffOk);
    EXPECT_EQ(StoreTIFF(dir.File("none.tif").c_str(), tiffStorePlain, DefaultInfo(), nullptr,
                        nullptr, nullptr),
              tiffOk);
    EXPECT_EQ(dir.FileCount(), 0u);
    Dib dib;
    EXPECT_EQ(ReadTIFF(dir.File("none.tif").c_str(), tiffReadQuery, 1, &size, nullptr, &dib,
                       nullptr, nullptr),
              tiffCannotOpen);
}

TEST(TiffLibrary, WriteThenReadEveryDepth) {
    for (uint8_t mode : {uint8_t(tiffStorePlain), uint8_t(tiffStoreLzw)})
        for (int bitCount : {1, 4, 8, 24, 32})
            for (int width : {1, 7, 33, 2900}) {
                TempDir dir;
                TestImage image(width, 9, bitCount, uint32_t(width));
                ASSERT_EQ(image.Store(dir.File("a.tif"), mode), tiffOk);
                ReadResult r = ReadWhole(dir.File("a.tif"));
                if (mode == tiffStoreLzw) {
                    // Storing with LZW succeeds, while reading the result back is refused, so the
                    // pixel checks are skipped for this mode.
                    EXPECT_EQ(r.Code, tiffLzwNotSupported);
                    continue;
                }
                ASSERT_EQ(r.Code, tiffOk) << bitCount << " " << width;
                EXPECT_EQ(r.Bits, image.Bits) << bitCount << " " << width;
                EXPECT_EQ(r.Image.Header.biXPelsPerMeter, 2835); // 2835/100 per cm
                EXPECT_EQ(r.Info.Separated, bitCount == 32);
                if (bitCount <= 8) {
                    // Four bytes per entry times 2^bitCount entries: 8 bytes for 1 bit, 1024 for 8
                    // bits.
                    EXPECT_EQ(std::memcmp(r.Image.Palette, image.Image.Palette, 4u << bitCount), 0);
                }
            }
}

} // namespace
