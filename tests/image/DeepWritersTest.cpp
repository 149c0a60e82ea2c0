// Deep pictures written as 16-bit TIFF and PNG, read back by libtiff's tools, tifffile and a
// decoder of the PNG format written here in Python.
#include "image/DeepWriters.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// An absolute path, because execv does not search PATH.
constexpr const char* kPython = "/usr/bin/python3";
// Has to be installed on the machine; the test stops at its size check if the file cannot be read.
constexpr const char* kProfile = "/usr/share/color/icc/ghostscript/default_rgb.icc";

// Runs a program (no shell) with its standard output into outFile; its exit status.
int RunTool(const std::vector<std::string>& args, const std::string& outFile) {
    const pid_t pid = fork();
    if (pid == 0) {
        // Truncated on opening, so a log used for several tools holds the output of the last one.
        // Error output is not redirected and still appears with the test's own.
        const int fd = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) dup2(fd, 1);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        // execv finds the end of the arguments by this null pointer. The others point into args,
        // which stays alive until the program is replaced.
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only if execv failed. _exit leaves at once, without running the exit handlers or
        // flushing the stream buffers the child inherited from the test; 127 is the shell's status
        // for a command not found.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A tool ended by a signal has no exit status and gives -1, so a comparison with 0 fails for
    // it as well.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened gives an empty string.
std::string ReadText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A small picture whose samples differ in both bytes, with both ends.
void Fill(TDeepImage& deep) {
    // A failed ASSERT leaves just this function, not the test that called it, and it requires a
    // void return type, which is why the picture is passed in.
    ASSERT_TRUE(deep.Allocate(37, 23));
    uint32_t s = 9;
    for (int64_t i = 0; i < 37 * 23 * 3; ++i) {
        s = s * 1664525u + 1013904223u;
        deep.Bits()[i] = uint16_t(s >> 16);
    }
    // The top left pixel has fixed samples: both ends of the range, and 0x0102, whose two bytes
    // differ so that a swapped byte order shows as 0x0201.
    deep.TopRow(0)[0] = 0, deep.TopRow(0)[1] = 65535, deep.TopRow(0)[2] = 0x0102;
}

// The picture as a file holds it: rows from the top, red, green, blue, little-endian samples.
std::string TopDownRgb(const TDeepImage& deep) {
    std::string bytes;
    for (int y = 0; y < deep.Height(); ++y)
        for (int x = 0; x < deep.Width(); ++x)
            for (int c : {2, 1, 0}) {
                // Samples lie in memory as blue, green, red, hence the channel order 2, 1, 0. The
                // top left pixel of Fill comes out as 02 01 FF FF 00 00.
                const uint16_t v = deep.TopRow(y)[3 * x + c];
                bytes += char(v & 0xFF), bytes += char(v >> 8);
            }
    return bytes;
}

// Reads a 16-bit RGB PNG with zlib and the five row filters; writes its samples (top rows first,
// little-endian) and its iCCP profile.
const char* const kPngReader = R"(
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n'
pos, idat, icc = 8, b'', b''
while pos < len(data):
    n, kind = struct.unpack('>I4s', data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + n]
    if kind == b'IHDR':
        w, h, depth, ctype = struct.unpack('>IIBB', body[:10])
        assert depth == 16 and ctype == 2
    elif kind == b'IDAT':
        idat += body
    elif kind == b'iCCP':
        name_end = body.index(b'\0')
        icc = zlib.decompress(body[name_end + 2:])
    pos += 12 + n
raw, bpp, stride = zlib.decompress(idat), 6, w * 6
prev, out = bytearray(stride), bytearray()
for y in range(h):
    f, row = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = row[i - bpp] if i >= bpp else 0
        b, c = prev[i], prev[i - bpp] if i >= bpp else 0
        if f == 1: row[i] = (row[i] + a) & 255
        elif f == 2: row[i] = (row[i] + b) & 255
        elif f == 3: row[i] = (row[i] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    prev = row
    for i in range(0, stride, 2):
        out += bytes([row[i + 1], row[i]])
open(sys.argv[2], 'wb').write(out)
open(sys.argv[3], 'wb').write(icc)
)";

// Takes the same arguments as the PNG reader and writes the same two files. A failed assert ends
// Python with a status other than 0. The samples are stored little-endian whatever the byte order
// of the TIFF, and a missing profile tag gives an empty file.
const char* const kTiffReader = R"(
import sys, tifffile
with tifffile.TiffFile(sys.argv[1]) as t:
    page = t.pages[0]
    a = page.asarray()
    assert a.dtype.name == 'uint16' and a.ndim == 3 and a.shape[2] == 3, (a.dtype, a.shape)
    open(sys.argv[2], 'wb').write(a.astype('<u2').tobytes())
    tag = page.tags.get(34675)
    open(sys.argv[3], 'wb').write(bytes(tag.value) if tag else b'')
)";

} // namespace

TEST(DeepWriters, TiffAndPngGiveTheSameSamplesAndProfileBack) {
    TDeepImage deep;
    Fill(deep);
    TDeepWriteInfo info;
    // The two resolutions differ so that an exchange of the axes shows. tiffinfo reports them per
    // centimetre: 11811 a metre is 118.11, 5906 is 59.06.
    info.XPelsPerMeter = 11811, info.YPelsPerMeter = 5906; // 300 and 150 dpi
    {
        std::ifstream p(kProfile, std::ios::binary);
        info.IccProfile.assign(std::istreambuf_iterator<char>(p), {});
    }
    // An ICC header alone takes 128 bytes, so this makes sure that a real profile was read before
    // anything is compared with it.
    ASSERT_GT(info.IccProfile.size(), 128u);
    const std::string profile(info.IccProfile.begin(), info.IccProfile.end());
    const std::string expected = TopDownRgb(deep);
    TempFolder folder;
    struct Case {
        const char* name;
        bool tiff;
        bool compress;
    };
    // The last flag applies to the TIFF writer alone; the PNG case has it just to fill the struct.
    for (const Case& c : {Case{"deflate.tif", true, true}, Case{"plain.tif", true, false},
                          Case{"deep.png", false, false}}) {
        SCOPED_TRACE(c.name);
        const std::string file = folder.File(c.name), pixels = folder.File("pixels"),
                          icc = folder.File("icc"), log = folder.File("log");
        std::string reason;
        ASSERT_TRUE(c.tiff ? WriteDeepTiffFile(file, deep, info, reason, c.compress)
                           : WriteDeepPngFile(file, deep, info, reason))
            << reason;
        // With -c the script itself takes the place of sys.argv[0], so file, pixels and icc are
        // arguments 1 to 3. Both outputs keep their names from case to case; requiring status 0
        // before reading them keeps leftovers of an earlier case from being compared.
        ASSERT_EQ(
            RunTool({kPython, "-c", c.tiff ? kTiffReader : kPngReader, file, pixels, icc}, log), 0);
        // Compared inside EXPECT_TRUE so that a mismatch does not print thousands of binary bytes.
        EXPECT_TRUE(ReadText(pixels) == expected);
        EXPECT_TRUE(ReadText(icc) == profile);
        if (!c.tiff) continue;
        ASSERT_EQ(RunTool({"/usr/bin/tiffinfo", file}, log), 0);
        const std::string said = ReadText(log);
        EXPECT_NE(said.find("Bits/Sample: 16"), std::string::npos) << said;
        EXPECT_NE(said.find("Samples/Pixel: 3"), std::string::npos) << said;
        EXPECT_NE(said.find("RGB color"), std::string::npos) << said;
        EXPECT_NE(said.find("ICC Profile: <present>, " + std::to_string(profile.size()) + " bytes"),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find("Resolution: 118.11, 59.06 pixels/cm"), std::string::npos) << said;
        ASSERT_EQ(RunTool({"/usr/bin/tiffdump", file}, log), 0);
        // Checks the raw tag: type UNDEFINED and a count equal to the profile's length in bytes,
        // with the "<" right after the number so that a longer count cannot match.
        EXPECT_NE(ReadText(log).find("ICC Profile (34675) UNDEFINED (7) " +
                                     std::to_string(profile.size()) + "<"),
                  std::string::npos)
            << ReadText(log);
    }
}

TEST(DeepWriters, AFailedWriteLeavesTheOldFileAndSaysWhy) {
    TDeepImage deep;
    Fill(deep);
    TempFolder folder;
    std::string reason;
    // The folder "missing" does not exist, so the file cannot be created.
    EXPECT_FALSE(WriteDeepTiffFile(folder.File("missing/x.tif"), deep, {}, reason));
    EXPECT_FALSE(reason.empty());
    reason.clear();
    EXPECT_FALSE(WriteDeepPngFile(folder.File("missing/x.png"), deep, {}, reason));
    EXPECT_FALSE(reason.empty());

    // An empty picture writes nothing, and the file that was there stays.
    for (const char* name : {"old.tif", "old.png"}) {
        const std::string file = folder.File(name);
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // the writer runs.
        std::ofstream(file) << "old";
        TDeepImage empty;
        reason.clear();
        const bool ok = std::strstr(name, ".tif") ? WriteDeepTiffFile(file, empty, {}, reason)
                                                  : WriteDeepPngFile(file, empty, {}, reason);
        EXPECT_FALSE(ok);
        EXPECT_FALSE(reason.empty());
        EXPECT_EQ(ReadText(file), "old");
    }
    // Just old.tif and old.png; a leftover from any of the four failed writes in this folder would
    // raise the count.
    EXPECT_EQ(folder.Names().size(), 2u); // no temporary left behind
}
