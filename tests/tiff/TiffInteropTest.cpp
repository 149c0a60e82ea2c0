// Cross-checks with libtiff's tools, ImageMagick and Pillow: files we write are read by them with
// the same pixels, and files they write are read by us with the same pixels or refused with the
// right code. A missing tool fails the test.
#include "TiffTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace tifftest;

namespace {

// A Status of -1 means that the shell could not be started or did not exit normally; otherwise it
// is the exit code, where 127 is the shell's own code for a command it can't find.
struct ToolRun {
    int Status = -1;
    std::string Out;
};

// Runs a shell command with stderr folded into the output.
ToolRun Shell(const std::string& command) {
    ToolRun r;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    // The pipe is read to its end before pclose, so a tool with much output can't block on a full
    // pipe while we wait for it to exit.
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        r.Out.append(buffer, n);
    int s = pclose(pipe);
    r.Status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    return r;
}

// A macro, because a fatal assertion returns from the function it stands in; inside a helper it
// would end the helper and let the test go on. It can therefore be used only in functions
// returning void. Code 127 is tested first, so a missing tool is reported as such and not as an
// ordinary failure.
#define ASSERT_RUNS(command)                                                                       \
    do {                                                                                           \
        ToolRun run_ = Shell(command);                                                             \
        ASSERT_NE(run_.Status, 127) << "tool missing: " << (command) << "\n" << run_.Out;          \
        ASSERT_EQ(run_.Status, 0) << (command) << "\n" << run_.Out;                                \
    } while (0)

// The pieces are joined by the compiler, so both macros must expand to string literals.
std::string Python() {
    return TINTWISE_PYTHON3 " " TINTWISE_TEST_SOURCE "/pil_tool.py";
}

// Pillow's view of a file: its mode and its pixels (CMYK as is, anything else as RGB).
struct PilImage {
    std::string Mode;
    int Width = 0, Height = 0;
    Bytes Pixels;
};

// The script prints mode, width and height and writes the pixels to pil.raw. That name is reused
// by later calls in the same folder, so the pixels are loaded into memory before returning. The
// check is non-fatal because a function with a result can't use ASSERT; after a failure the
// comparison in the caller fails as well.
PilImage PilRead(const TempDir& dir, const std::string& file) {
    PilImage im;
    ToolRun r = Shell(Python() + " dump " + file + " " + dir.File("pil.raw"));
    EXPECT_EQ(r.Status, 0) << r.Out;
    std::istringstream(r.Out) >> im.Mode >> im.Width >> im.Height;
    im.Pixels = ReadFile(dir.File("pil.raw"));
    return im;
}

// The same flattening of a DIB of ours: CMYK bytes as they are, everything else resolved to RGB,
// rows from the top.
Bytes Flatten(const TTIFFBitmapHeader& h, const uint8_t* palette, const uint8_t* bits) {
    Bytes out;
    // DIB rows are padded to a multiple of four bytes. For 301 pixels of 24 bits that is (7224 +
    // 31) / 32 * 4 = 904 bytes, one more than the 903 in use; the padding never reaches the
    // result.
    const int stride = (h.biBitCount * h.biWidth + 31) / 32 * 4;
    // DIB rows are stored from the bottom up, so the last row in memory is the top of the picture.
    for (int y = h.biHeight - 1; y >= 0; --y) {
        const uint8_t* row = bits + size_t(y) * stride;
        for (int x = 0; x < h.biWidth; ++x) {
            if (h.biBitCount == 32) {
                out.insert(out.end(), row + 4 * x, row + 4 * x + 4);
            } else if (h.biBitCount == 24) {
                // The DIB holds blue, green, red; Pillow's dump is red, green, blue.
                out.insert(out.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
            } else {
                // Indices are packed from the high bits down. With 4 bits, pixel 2 starts at bit
                // 8, so byte 1 is shifted by 4 to give the high half, and pixel 3 is shifted by 0
                // for the low half. With 8 bits the shift is 0 and the mask 255.
                const int b = h.biBitCount, bit = x * b;
                const int index = (row[bit / 8] >> (8 - b - bit % 8)) & ((1 << b) - 1);
                // Palette entries take four bytes, blue first; the fourth is ignored.
                const uint8_t* q = palette + 4 * index;
                out.insert(out.end(), {q[2], q[1], q[0]});
            }
        }
    }
    return out;
}

// Deterministic RGB pixels with smooth areas and noise, rows from the top.
Bytes SourceRgb(int width, int height) {
    Bytes b;
    uint32_t s = 7;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Unsigned arithmetic wraps, so the sequence is the same on each run. The top byte is
            // used for the noise because the low bits of such a generator repeat quickly. The left
            // half gets a constant blue of 90, which leaves long even stretches for run-length
            // coding.
            s = s * 1664525u + 1013904223u;
            b.insert(b.end(), {uint8_t(x * 255 / width), uint8_t(y * 255 / height),
                               uint8_t(x < width / 2 ? 90 : s >> 24)});
        }
    return b;
}

void WritePpm(const std::string& path, int width, int height, const Bytes& rgb) {
    // Binary PPM: a text header, then three bytes per pixel without row padding, which is exactly
    // the layout of SourceRgb.
    std::string head = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    Bytes file(head.begin(), head.end());
    file.insert(file.end(), rgb.begin(), rgb.end());
    WriteFile(path, file);
}

// Our written files, read back by tiffinfo, Pillow, tiffcp and tiff2rgba.
TEST(TiffInterop, ToolsReadWhatWeWrite) {
    struct Case {
        int bitCount, width, height;
        uint8_t mode;
        // The number of StoreTIFF calls the picture is divided over.
        int parts;
    };
    std::vector<Case> cases;
    for (uint8_t mode : {uint8_t(tiffStorePlain), uint8_t(tiffStoreLzw)})
        for (int bitCount : {1, 4, 8, 24, 32}) {
            cases.push_back({bitCount, 301, 67, mode, 1});
            // 200 rows don't divide by three, so the last part is larger: 66, 66 and 68 rows.
            cases.push_back({bitCount, 97, 200, mode, 3});
        }
    // Long rows: more than 8192 bytes per row.
    for (uint8_t mode : {uint8_t(tiffStorePlain), uint8_t(tiffStoreLzw)}) {
        // These rows take 9000, 9000 and 8400 bytes.
        cases.push_back({24, 3000, 5, mode, 1});
        cases.push_back({8, 9000, 4, mode, 2});
        cases.push_back({32, 2100, 3, mode, 1});
    }
    // An image large enough for the LZW table to fill and restart many times.
    cases.push_back({24, 700, 500, tiffStoreLzw, 1});

    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bitCount << " bits, " << c.width << " x " << c.height
                                        << ", mode " << int(c.mode) << ", parts " << c.parts);
        TempDir dir;
        TestImage image(c.width, c.height, c.bitCount, uint32_t(c.width + c.bitCount));
        // This runs before the expected pixels are taken from the image. The first half of the
        // buffer becomes runs of 97 equal bytes, and the rest keeps what TestImage put there, so
        // both kinds of data go through the same file.
        if (c.bitCount == 24 || c.bitCount == 8) // smooth areas give long LZW strings
            for (size_t i = 0; i < image.Bits.size() / 2; ++i)
                image.Bits[i] = uint8_t(i / 97);
        const std::string file = dir.File("ours.tif");
        const int stride = (c.bitCount * c.width + 31) / 32 * 4;
        // Parts before the last use the part mode, which leaves the file open for more rows; the
        // last one uses the ordinary mode and completes it.
        const uint8_t partMode = c.mode == tiffStorePlain ? tiffStorePlainPart : tiffStoreLzwPart;
        for (int part = 0, top = 0; part < c.parts; ++part) {
            const int rows = part + 1 < c.parts ? c.height / c.parts : c.height - top;
            Dib piece = image.Image;
            piece.Header.biHeight = rows;
            // Parts go from the top of the picture down, while the buffer starts with the bottom
            // row. For 200 rows in three parts the first begins at buffer row 200 - 0 - 66 = 134
            // and the last at 200 - 132 - 68 = 0.
            uint8_t* bits = image.Bits.data() + size_t(c.height - top - rows) * stride;
            // Fatal, since later parts and the tools below need the file this call leaves. A part
            // before the last must answer tiffMoreToCome, not tiffOk.
            ASSERT_EQ(StoreTIFF(file.c_str(), part + 1 < c.parts ? partMode : c.mode, DefaultInfo(),
                                &piece, bits, nullptr),
                      part + 1 < c.parts ? tiffMoreToCome : tiffOk);
            top += rows;
        }
        // Taken from the undivided image, so rows lost or swapped where two parts meet would show.
        const Bytes expected = Flatten(image.Image.Header, image.Image.Palette, image.Bits.data());

        // With -D tiffinfo also reads the image data, not just the tags.
        ToolRun info = Shell("tiffinfo -D " + file);
        ASSERT_NE(info.Status, 127) << "tiffinfo missing";
        EXPECT_EQ(info.Status, 0) << info.Out;
        // The exit code can be 0 despite a warning, so the text is searched too. Leaving off the
        // first letter matches both "Warning" and "warning".
        EXPECT_EQ(info.Out.find("arning"), std::string::npos) << info.Out;
        EXPECT_EQ(info.Out.find("rror"), std::string::npos) << info.Out;

        PilImage pil = PilRead(dir, file);
        EXPECT_EQ(pil.Width, c.width);
        EXPECT_EQ(pil.Height, c.height);
        // Compared inside EXPECT_TRUE, so a failure prints the short message and not the contents
        // of both buffers.
        EXPECT_TRUE(pil.Pixels == expected) << "Pillow sees other pixels";

        // tiffcp decodes the file and writes it uncompressed, so this checks libtiff's decoder
        // independently of Pillow's.
        ASSERT_RUNS("tiffcp -c none " + file + " " + dir.File("copy.tif"));
        EXPECT_TRUE(PilRead(dir, dir.File("copy.tif")).Pixels == expected) << "tiffcp copy differs";

        // tiff2rgba turns CMYK into RGB, which can't be compared with the CMYK bytes in expected.
        if (c.bitCount != 32) {
            ASSERT_RUNS("tiff2rgba " + file + " " + dir.File("rgba.tif"));
            PilImage rgba = PilRead(dir, dir.File("rgba.tif"));
            EXPECT_TRUE(rgba.Pixels == expected) << "tiff2rgba gives other colours";
        }
    }
}

// The kinds of file the tools write, read by us and compared with Pillow's reading of the same
// file (and, where the file holds the source pixels unchanged, with those).
TEST(TiffInterop, WeReadWhatToolsWrite) {
    const int width = 173, height = 61;
    const Bytes source = SourceRgb(width, height);
    TempDir dir;
    WritePpm(dir.File("src.ppm"), width, height, source);
    WriteFile(dir.File("src.raw"), source);
    // This uncompressed file is the input for the tiffcp cases.
    ASSERT_RUNS("convert " + dir.File("src.ppm") + " -compress None " + dir.File("im.tif"));
    // A palette and indices for Pillow's palette files.
    Bytes indices, palette;
    for (int i = 0; i < width * height; ++i)
        indices.push_back(uint8_t(source[3 * i] ^ source[3 * i + 1]));
    for (int i = 0; i < 256; ++i)
        palette.insert(palette.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i * 5)});
    WriteFile(dir.File("p.raw"), indices);
    WriteFile(dir.File("pal.raw"), palette);
    // One bit per pixel with rows filled up to whole bytes: 173 pixels need 22 bytes, of which the
    // last three bits are padding.
    Bytes bilevel((width + 7) / 8 * height);
    for (size_t i = 0; i < bilevel.size(); ++i)
        bilevel[i] = uint8_t(i * 37 ^ i >> 3);
    WriteFile(dir.File("one.raw"), bilevel);
    Bytes cmyk;
    // The RGB bytes are reused as cyan, magenta and yellow without conversion; black is derived
    // from the byte position.
    for (size_t i = 0; i < source.size(); i += 3)
        cmyk.insert(cmyk.end(), {source[i], source[i + 1], source[i + 2], uint8_t(i / 5)});
    WriteFile(dir.File("cmyk.raw"), cmyk);

    const std::string im = dir.File("im.tif");
    const std::string py = Python() + " make ";
    struct Case {
        const char* name;
        std::string command;
        // True where the file keeps the RGB values of the source. The others reduce or convert
        // colours, or start from different data, so Pillow's reading is their only reference.
        bool sourcePixels;
    };
    // The @ in a command stands for the output file. Names are significant: "msb" or "big" in one
    // makes the loop expect big-endian byte order.
    const std::vector<Case> cases = {
        {"im-none", "cp " + im + " @", true},
        {"im-packbits-msb",
         "convert " + dir.File("src.ppm") + " -compress RLE -define tiff:endian=msb @", true},
        {"im-strips-of-1",
         "convert " + dir.File("src.ppm") + " -compress None -define tiff:rows-per-strip=1 @",
         true},
        {"im-palette",
         "convert " + dir.File("src.ppm") + " -colors 200 -type Palette -compress None @", false},
        {"im-palette-16",
         "convert " + dir.File("src.ppm") + " -colors 16 -type Palette -depth 4 -compress None @",
         false},
        {"im-bilevel", "convert " + dir.File("src.ppm") + " -monochrome -depth 1 -compress None @",
         false},
        {"im-cmyk", "convert " + dir.File("src.ppm") + " -colorspace CMYK -compress None @", false},
        {"im-cmyk-packbits-msb",
         "convert " + dir.File("src.ppm") +
             " -colorspace CMYK -compress RLE -define tiff:endian=msb @",
         false},
        {"tiffcp-packbits-big", "tiffcp -c packbits -B -r 5 " + im + " @", true},
        {"tiffcp-none-big-one-strip", "tiffcp -c none -B -s -r 1000 " + im + " @", true},
        {"tiffcp-none-little-strips-of-3", "tiffcp -c none -L -r 3 " + im + " @", true},
        {"pil-rgb", py + "@ RGB 173 61 " + dir.File("src.raw") + " raw", true},
        {"pil-rgb-packbits", py + "@ RGB 173 61 " + dir.File("src.raw") + " packbits", true},
        {"pil-palette", py + "@ P 173 61 " + dir.File("p.raw") + " raw " + dir.File("pal.raw"),
         false},
        {"pil-palette-packbits",
         py + "@ P 173 61 " + dir.File("p.raw") + " packbits " + dir.File("pal.raw"), false},
        {"pil-bilevel", py + "@ 1 173 61 " + dir.File("one.raw") + " raw", false},
        {"pil-bilevel-packbits", py + "@ 1 173 61 " + dir.File("one.raw") + " packbits", false},
        {"pil-cmyk", py + "@ CMYK 173 61 " + dir.File("cmyk.raw") + " raw", false},
        {"pil-cmyk-packbits", py + "@ CMYK 173 61 " + dir.File("cmyk.raw") + " packbits", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.File(std::string(c.name) + ".tif");
        std::string command = c.command;
        // Replaces the first @ only, so a command must contain exactly one and no path before it
        // may have another.
        command.replace(command.find('@'), 1, file);
        ASSERT_RUNS(command);
        const bool big = std::string(c.name).find("msb") != std::string::npos ||
                         std::string(c.name).find("big") != std::string::npos;
        // A TIFF file begins with "MM" for big-endian and "II" for little-endian. This confirms
        // that the tool honoured the requested order, without which the case would test nothing
        // new. at() throws on an empty file instead of reading past its end.
        EXPECT_EQ(ReadFile(file).at(0), big ? 'M' : 'I');
        ReadResult r = ReadWhole(file);
        ASSERT_EQ(r.Code, tiffOk);
        // The size is fatal because the flattened pixels are worth comparing only when it is
        // right.
        ASSERT_EQ(r.Image.Header.biWidth, width);
        ASSERT_EQ(r.Image.Header.biHeight, height);
        const Bytes ours = Flatten(r.Image.Header, r.Image.Palette, r.Bits.data());
        PilImage pil = PilRead(dir, file);
        EXPECT_TRUE(ours == pil.Pixels) << "differs from Pillow (" << pil.Mode << ")";
        if (c.sourcePixels) {
            EXPECT_TRUE(ours == source) << "differs from the source";
        }
        // CMYK must arrive as four channels and be marked as separated, not converted to RGB while
        // reading.
        if (pil.Mode == "CMYK") {
            EXPECT_EQ(r.Info.Separated, 1);
            EXPECT_EQ(r.Image.Header.biBitCount, 32);
        }
    }
}

TEST(TiffInterop, RefusedKinds) {
    TempDir dir;
    const Bytes source = SourceRgb(40, 30);
    WritePpm(dir.File("src.ppm"), 40, 30, source);
    // The first 1200 bytes of the RGB data serve as a 40 x 30 gray picture of one byte per pixel;
    // their meaning doesn't matter, since the file is to be refused.
    WriteFile(dir.File("src.raw"), Bytes(source.begin(), source.begin() + 40 * 30));
    ASSERT_RUNS("convert " + dir.File("src.ppm") + " -compress None " + dir.File("im.tif"));
    const std::string im = dir.File("im.tif"), src = dir.File("src.ppm");
    struct Case {
        const char* name;
        std::string command;
        int code;
    };
    // The expected codes tell the reasons apart: LZW and the two fax codings have codes of their
    // own, while deflate, tiles and separate planes share tiffInvalidValue. LZW is refused here
    // although StoreTIFF can write it, which is why the LZW files above are read back with other
    // tools only.
    const std::vector<Case> cases = {
        {"lzw", "tiffcp -c lzw " + im + " @", tiffLzwNotSupported},
        {"lzw-predictor", "tiffcp -c lzw:2 " + im + " @", tiffLzwNotSupported},
        {"deflate", "tiffcp -c zip " + im + " @", tiffInvalidValue},
        {"tiled", "tiffcp -t -w 16 -l 16 " + im + " @", tiffInvalidValue},
        {"planar", "tiffcp -p separate " + im + " @", tiffInvalidValue},
        {"16-bit", "convert " + src + " -depth 16 -compress None @", tiffUnsupportedImage},
        {"gray", "convert " + src + " -colorspace Gray -depth 8 -compress None @",
         tiffUnsupportedImage},
        {"pil-gray", Python() + " make @ L 40 30 " + dir.File("src.raw") + " raw",
         tiffUnsupportedImage},
        {"g3", "convert " + src + " -monochrome -compress Fax @", tiffCcittT4},
        {"g4", "convert " + src + " -monochrome -compress Group4 @", tiffCcittT6},
    };
    for (const Case& c : cases) {
        const std::string file = dir.File(std::string(c.name) + ".tif");
        std::string command = c.command;
        command.replace(command.find('@'), 1, file);
        // The tool must succeed first; otherwise a file that was never written could pass for a
        // refused one.
        ASSERT_RUNS(command);
        // Non-fatal, so one wrong code doesn't hide the results of the remaining kinds.
        EXPECT_EQ(ReadWhole(file).Code, c.code) << c.name;
    }
}

} // namespace
