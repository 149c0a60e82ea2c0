// Scanning from SANE's frontend-tester device ("test" backend), checked against what SANE's own
// scanimage produces from the same device and settings.
#include "scan/Scanner.h"
#include "base/Progress.h"
#include "support/ScriptedDialogs.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <pthread.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const TScanSource kFlatbed{"test:0", "Flatbed"};
const TScanSource kFeeder{"test:0", "Automatic Document Feeder"};
constexpr int kFeederPages = 10; // the test device's feeder runs empty after ten sheets

fs::path TestData() {
    return TestDataDir();
}

// The SANE configuration of a test: the test device's configuration from tests/data/sane with
// `extra` lines appended (later lines override earlier ones). SANE remembers the configuration
// folder from its first use in a process, so every configuration goes into the same folder.
class SaneConfig {
  public:
    explicit SaneConfig(const std::string& extra, bool withTestDevice = true) {
        static const Folder folder;
        fs::path source = TestData() / "sane";
        std::ofstream(folder.path / "dll.conf", std::ios::trunc)
            << (withTestDevice ? "test\n" : "");
        std::ofstream conf(folder.path / "test.conf", std::ios::trunc);
        conf << std::ifstream(source / "test.conf").rdbuf() << extra << "\n";
        setenv("SANE_CONFIG_DIR", folder.path.c_str(), 1);
    }

  private:
    struct Folder {
        fs::path path = fs::temp_directory_path() / ("tintwise-sane-" + std::to_string(getpid()));
        Folder() { fs::create_directories(path); }
        ~Folder() { fs::remove_all(path); }
    };
};

struct Rgb {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels; // top-down rows of red, green, blue
};

// What scanimage delivers from the current configuration with `options`, as an RGB image (a
// gray scan in three equal channels).
Rgb ScanWithScanimage(const std::string& options, const char* mode = "Color") {
    std::string command = std::string("scanimage -d test:0 --mode ") + mode +
                          " --depth 8 --format=pnm " + options + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string data;
    char buffer[65536];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        data.append(buffer, n);
    pclose(pipe);
    // P6 header: magic, optional comment lines, width height, maximum, one whitespace.
    std::istringstream in(data);
    std::string magic, token;
    in >> magic;
    Rgb image;
    int maximum = 0;
    while (in >> std::ws && in.peek() == '#')
        std::getline(in, token);
    in >> image.width >> image.height >> maximum;
    in.get();
    if ((magic != "P6" && magic != "P5") || maximum != 255) return {};
    image.pixels.assign(data.begin() + in.tellg(), data.end());
    if (magic == "P5") {
        std::vector<uint8_t> gray = std::move(image.pixels);
        image.pixels.clear();
        for (uint8_t v : gray)
            image.pixels.insert(image.pixels.end(), {v, v, v});
    }
    return image;
}

Rgb CropRight(const Rgb& image, int columns) {
    Rgb cropped{image.width - columns, image.height, {}};
    for (int y = 0; y < image.height; ++y) {
        auto row = image.pixels.begin() + ptrdiff_t(y) * image.width * 3;
        cropped.pixels.insert(cropped.pixels.end(), row, row + cropped.width * 3);
    }
    return cropped;
}

// Compares a 24-bit bottom-up image with top-down RGB pixels; "" when equal.
std::string Difference(const TDIBImage& image, const Rgb& expected) {
    if (image.Width() != expected.width || image.Height() != expected.height)
        return "size " + std::to_string(image.Width()) + "x" + std::to_string(image.Height()) +
               " instead of " + std::to_string(expected.width) + "x" +
               std::to_string(expected.height);
    if (expected.pixels.size() != size_t(expected.width) * expected.height * 3)
        return "scanimage delivered a short image";
    for (int y = 0; y < expected.height; ++y) {
        const uint8_t* row = image.TopRow(y);
        const uint8_t* want = &expected.pixels[size_t(y) * expected.width * 3];
        for (int x = 0; x < expected.width; ++x)
            if (row[3 * x] != want[3 * x + 2] || row[3 * x + 1] != want[3 * x + 1] ||
                row[3 * x + 2] != want[3 * x])
                return "pixel " + std::to_string(x) + "," + std::to_string(y) + " differs";
        for (int i = expected.width * 3; i < image.RowStride(); ++i)
            if (row[i] != 0) return "row padding not zero in row " + std::to_string(y);
    }
    return "";
}

// Records the progress runs; answers false from the first step of run `cancelRun` on.
class RecordingProgress : public ProgressSink {
  public:
    explicit RecordingProgress(int cancelRun = 0) : cancelRun_(cancelRun) {
        previous_ = SetProgressSink(this);
    }
    ~RecordingProgress() override { SetProgressSink(previous_); }

    void Begin(const std::string& caption, bool cancellable) override {
        captions.push_back(caption);
        EXPECT_TRUE(cancellable);
        EXPECT_FALSE(running_);
        running_ = true;
    }
    bool Step(float fraction) override {
        EXPECT_TRUE(running_);
        EXPECT_GE(fraction, 0.0f);
        EXPECT_LE(fraction, 1.0f);
        return int(captions.size()) != cancelRun_;
    }
    void End() override {
        EXPECT_TRUE(running_);
        running_ = false;
        ++ends;
    }

    std::vector<std::string> captions;
    int ends = 0;

  private:
    int cancelRun_;
    bool running_ = false;
    ProgressSink* previous_;
};

std::vector<std::unique_ptr<TDIBImage>> Acquire(const TScanSource& source,
                                                const TScanOptions& options = {},
                                                const TBlockingRunner& runAside = {}) {
    std::vector<std::unique_ptr<TDIBImage>> images;
    int count = AcquireImages(
        source, [&](std::unique_ptr<TDIBImage> image) { images.push_back(std::move(image)); },
        options, runAside);
    EXPECT_EQ(count, int(images.size()));
    return images;
}

TEST(Scanner, ListsTheTestDevicesAndTheirSources) {
    SaneConfig config("");
    std::vector<TScanDevice> devices;
    ASSERT_EQ(ListScanDevices(devices), TScanListResult::slOk);
    std::vector<std::string> names;
    for (const TScanDevice& d : devices)
        names.push_back(d.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"test:0", "test:1"}));
    EXPECT_NE(devices[0].Label.find("frontend-tester"), std::string::npos) << devices[0].Label;

    std::vector<std::string> sources = ListDocumentSources("test:0");
    EXPECT_EQ(sources, (std::vector<std::string>{"Flatbed", "Automatic Document Feeder"}));
    EXPECT_TRUE(ListDocumentSources("nosuch:0").empty());
}

// Each way the device can deliver a page gives the same pixels scanimage gets from it.
TEST(Scanner, FlatbedPageMatchesScanimage) {
    struct Case {
        const char* name;
        const char* config;
        const char* scanimageOptions;
        int lostPixels = 0;
    } cases[] = {
        {"one RGB frame", "", ""},
        {"red, green and blue frames", "three-pass true", "--three-pass=yes"},
        {"unknown number of lines", "hand-scanner true", "--hand-scanner=yes"},
        {"reads not aligned to lines", "read-limit true\nread-limit-size 7",
         "--read-limit=yes --read-limit-size 7"},
        // scanimage writes the lost pixels too: compare with the normal scan minus 5 columns.
        {"lines longer than their pixels", "ppl-loss 5", "--ppl-loss 0", 5},
        {"unknown lines in three frames", "hand-scanner true\nthree-pass true",
         "--hand-scanner=yes --three-pass=yes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaneConfig config(c.config);
        Rgb expected = ScanWithScanimage(c.scanimageOptions);
        ASSERT_GT(expected.width, 0);
        if (c.lostPixels) expected = CropRight(expected, c.lostPixels);
        ScriptedDialogs dialogs;
        RecordingProgress progress;
        std::vector<std::unique_ptr<TDIBImage>> images = Acquire(kFlatbed);
        EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text;
        ASSERT_EQ(images.size(), 1u);
        const TDIBImage& image = *images[0];
        EXPECT_EQ(image.Header->biBitCount, 24);
        EXPECT_EQ(Difference(image, expected), "");
        // 50 dpi
        EXPECT_EQ(image.Header->biXPelsPerMeter, 1969);
        EXPECT_EQ(image.Header->biYPelsPerMeter, 1969);
        EXPECT_EQ(progress.captions, std::vector<std::string>{"Scanning page 1"});
        EXPECT_EQ(progress.ends, 1);
    }
}

TEST(Scanner, FeederDeliversEveryPageWithItsPoints) {
    SaneConfig config("");
    Rgb expected = ScanWithScanimage("");
    ScriptedDialogs dialogs;
    RecordingProgress progress;
    std::vector<std::unique_ptr<TDIBImage>> images = Acquire(kFeeder);
    // The empty feeder after the last sheet ends the batch without a message.
    EXPECT_TRUE(dialogs.messages.empty());
    ASSERT_EQ(int(images.size()), kFeederPages);
    for (const auto& image : images)
        EXPECT_EQ(Difference(*image, expected), "");
    ASSERT_EQ(int(progress.captions.size()), kFeederPages + 1);
    EXPECT_EQ(progress.captions[1], "Scanning page 2");

    // The colour pattern has black and full-intensity areas of every channel.
    const TDIBImage& first = *images[0];
    EXPECT_EQ(first.BlackPoint, (TPixelColor{0, 0, 0}));
    EXPECT_EQ(first.WhitePoint, (TPixelColor{255, 255, 255}));
}

TEST(Scanner, CancelStopsAndDeliversNothingForThePage) {
    struct Case {
        const char* name;
        const char* config;
        TScanSource source;
        int cancelPage;
    } cases[] = {
        {"third sheet of the feeder", "", kFeeder, 3},
        // The device pauses after each block it hands over, so the cancel usually comes in the
        // middle of the page; either way nothing may come of it.
        {"slow flatbed page", "read-delay true\nread-delay-duration 200000", kFlatbed, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaneConfig config(c.config);
        ScriptedDialogs dialogs;
        RecordingProgress progress(c.cancelPage);
        std::vector<std::unique_ptr<TDIBImage>> images = Acquire(c.source);
        EXPECT_TRUE(dialogs.messages.empty());
        EXPECT_EQ(int(images.size()), c.cancelPage - 1);
        EXPECT_EQ(int(progress.captions.size()), c.cancelPage);
        EXPECT_EQ(progress.ends, c.cancelPage);
    }
    // The device is usable again afterwards.
    SaneConfig config("");
    EXPECT_EQ(Acquire(kFlatbed).size(), 1u);
}

TEST(Scanner, DeviceFailuresGiveOneMessage) {
    struct Case {
        const char* status;
        const char* message; // "" for none
    } cases[] = {
        {"SANE_STATUS_DEVICE_BUSY", "The scanner is busy. Try again later."},
        {"SANE_STATUS_NO_DOCS", "There are no documents in the document feeder."},
        {"SANE_STATUS_JAMMED", "The document feeder is jammed."},
        {"SANE_STATUS_COVER_OPEN", "The scanner cover is open."},
        {"SANE_STATUS_IO_ERROR", "Error communicating with the scanner."},
        {"SANE_STATUS_NO_MEM", "Out of memory."},
        {"SANE_STATUS_ACCESS_DENIED", "Access to the scanner was denied."},
        {"SANE_STATUS_CANCELLED", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        SaneConfig config(std::string("read-status-code \"") + c.status + "\"");
        ScriptedDialogs dialogs;
        EXPECT_TRUE(Acquire(kFeeder).empty());
        if (*c.message) {
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(dialogs.messages[0].kind, "Error");
            EXPECT_EQ(dialogs.messages[0].text, c.message);
        } else {
            EXPECT_TRUE(dialogs.messages.empty());
        }
    }
}

TEST(Scanner, MissingScannersAreReported) {
    {
        SaneConfig config("", false); // a configuration without any backend
        std::vector<TScanDevice> devices{{"stale", ""}};
        EXPECT_EQ(ListScanDevices(devices), TScanListResult::slOk);
        EXPECT_TRUE(devices.empty());
        ScriptedDialogs dialogs;
        EXPECT_TRUE(Acquire(TScanSource{}).empty());
        EXPECT_EQ(dialogs.OnlyMessage(), kNoScannerFoundText);
    }
    {
        SaneConfig config("");
        ScriptedDialogs dialogs;
        EXPECT_TRUE(Acquire(TScanSource{"nosuch:0", ""}).empty());
        EXPECT_EQ(dialogs.OnlyMessage(), "The scanner nosuch:0 was not found.");
    }
    {
        // Without a choice the first device is used.
        SaneConfig config("");
        ScriptedDialogs dialogs;
        EXPECT_EQ(Acquire(TScanSource{}).size(), 1u);
        EXPECT_TRUE(dialogs.messages.empty());
    }
}

// What the device reports for the options shown before a scan; the device is opened through the
// runner given.
TEST(Scanner, ReadsTheDevicesOptions) {
    SaneConfig config("");
    TScanCapabilities caps;
    std::string device, error;
    int ranAside = 0;
    ASSERT_TRUE(ReadScanCapabilities(TScanSource{}, caps, device, error,
                                     [&](const std::function<void()>& work) {
                                         ++ranAside;
                                         work();
                                     }))
        << error;
    EXPECT_EQ(ranAside, 1);
    EXPECT_EQ(device, "test:0"); // the first device when none was chosen
    EXPECT_TRUE(caps.Resolutions.empty());
    EXPECT_EQ(caps.ResolutionMin, 1);
    EXPECT_EQ(caps.ResolutionMax, 1200);
    EXPECT_EQ(caps.ResolutionStep, 1);
    EXPECT_EQ(caps.Modes, (std::vector<std::string>{"Gray", "Color"}));
    ASSERT_TRUE(caps.HasArea);
    EXPECT_EQ(caps.MaxArea, (TScanArea{0, 0, 200, 200}));
    EXPECT_EQ(caps.Current.Resolution, 50);
    EXPECT_EQ(caps.Current.Mode, "Gray");
    EXPECT_FALSE(caps.Current.WholeArea);

    EXPECT_FALSE(ReadScanCapabilities(TScanSource{"nosuch:0", ""}, caps, device, error));
    EXPECT_EQ(error, "The scanner nosuch:0 was not found.");
}

// Resolution, mode and area reach the device: the page equals scanimage's with the same options.
TEST(Scanner, ScansWithTheChosenOptions) {
    struct Case {
        const char* name;
        TScanOptions options;
        const char* mode;
        const char* scanimageOptions;
        double dpi;
    } cases[] = {
        {"colour, 100 dpi, an area",
         {100, "Color", false, {10, 20, 60, 45}},
         "Color",
         "--resolution 100 -l 10 -t 20 -x 50 -y 25",
         100},
        {"gray, 75 dpi, the device's area", {75, "Gray", true, {}}, "Gray", "--resolution 75", 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaneConfig config("");
        Rgb expected = ScanWithScanimage(c.scanimageOptions, c.mode);
        ASSERT_GT(expected.width, 0);
        ScriptedDialogs dialogs;
        RecordingProgress progress;
        int ranAside = 0;
        std::vector<std::unique_ptr<TDIBImage>> images =
            Acquire(kFlatbed, c.options, [&](const std::function<void()>& work) {
                ++ranAside;
                work();
            });
        EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text;
        EXPECT_EQ(ranAside, 1);
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(Difference(*images[0], expected), "");
        EXPECT_EQ(images[0]->Header->biXPelsPerMeter, int(std::lround(c.dpi / 0.0254)));
    }
}

} // namespace
