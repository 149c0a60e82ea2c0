// The program's --apply and --help, run as a user runs them: the real program, with no display.
#include "batch/CommandLine.h"
#include "base/Configuration.h"
#include "batch/CorrectionFile.h"
#include "correction/TestImages.h"
#include "image/JpegFile.h"
#include "support/TempFolder.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

namespace {

struct TRun {
    int Exit = -1;
    std::string Out; // stdout and stderr together
};

TRun Tintwise(const std::string& arguments) {
    // No display of any kind reaches the program.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" +
                                TestBinDir() + "/tintwise' " + arguments + " 2>&1";
    TRun run;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (size_t n = fread(buffer, 1, sizeof buffer, p))
            run.Out.append(buffer, n);
        const int status = pclose(p);
        run.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return run;
}

size_t Lines(const std::string& text, const std::string& start) {
    size_t count = 0, at = 0;
    while (at < text.size()) {
        if (text.compare(at, start.size(), start) == 0) ++count;
        at = text.find('\n', at);
        if (at == std::string::npos) break;
        ++at;
    }
    return count;
}

class CommandLine : public ::testing::Test {
  protected:
    void SetUp() override {
        TCorrectionFile c;
        TCorrectionParams p;
        TTableSet t = IdentityTableSet();
        for (int v = 0; v < 256; ++v)
            t.Red[v] = uint8_t(255 - v);
        p.TableSets = {t};
        c.Remembered.ImageCorrection = p;
        std::string message;
        ASSERT_TRUE(SaveCorrectionFile(dir.File("look.twcorr"), c, message)) << message;
        for (const char* name : {"one.jpg", "two.jpg"}) {
            TDIBImage image;
            testimg::Noise(image, 24, 16, 5);
            ASSERT_EQ(WriteJpegFile(dir.File(name), image, 90), TJpegStatus::jsOk);
        }
    }
    std::string Q(const std::string& name) { return "'" + dir.File(name) + "'"; }
    TempFolder dir;
};

TEST_F(CommandLine, HelpListsApply) {
    const TRun run = Tintwise("--help");
    EXPECT_EQ(run.Exit, 0);
    EXPECT_NE(run.Out.find("tintwise --apply CORRECTION.twcorr"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("--jobs N"), std::string::npos);
}

TEST_F(CommandLine, ApplyPrintsOneLinePerFileAndFailsWhenAnyFileFailed) {
    TRun run = Tintwise("--apply " + Q("look.twcorr") + " --output " + Q("out") +
                        " --format png --jobs 2 " + Q("one.jpg") + " " + Q("two.jpg"));
    EXPECT_EQ(run.Exit, 0) << run.Out;
    EXPECT_EQ(Lines(run.Out, "done"), 2u) << run.Out;
    EXPECT_NE(run.Out.find("2 done, 0 skipped, 0 failed"), std::string::npos) << run.Out;
    EXPECT_FALSE(ReadWholeFile(dir.File("out/one.png")).empty());

    // Again: the outputs exist and are skipped, the missing file fails, the exit says so.
    run = Tintwise("--apply=" + Q("look.twcorr") + " --output " + Q("out") + " --format png " +
                   Q("one.jpg") + " " + Q("missing.jpg") + " " + Q("two.jpg"));
    EXPECT_EQ(run.Exit, 1) << run.Out;
    EXPECT_EQ(Lines(run.Out, "skipped"), 2u) << run.Out;
    EXPECT_EQ(Lines(run.Out, "failed   " + dir.File("missing.jpg")), 1u) << run.Out;
}

TEST_F(CommandLine, UnusableCommandsAndCorrectionFilesWriteNothing) {
    std::vector<uint8_t> text = ReadWholeFile(dir.File("look.twcorr"));
    const std::string s(text.begin(), text.end());
    std::string newer = s;
    newer.replace(newer.find("\"version\": 1"), 12, "\"version\": 2");
    WriteWholeFile(dir.File("newer.twcorr"), std::vector<uint8_t>(newer.begin(), newer.end()));
    const struct {
        std::string Arguments, Says;
    } cases[] = {
        {"--apply " + Q("newer.twcorr") + " " + Q("one.jpg"),
         "newer.twcorr cannot be read: the field version is 2"},
        {"--apply " + Q("nothing.twcorr") + " " + Q("one.jpg"), "nothing.twcorr"},
        {"--apply " + Q("look.twcorr") + " --quality 0 " + Q("one.jpg"), "--quality"},
        {"--apply " + Q("look.twcorr") + " --format gif " + Q("one.jpg"), "--format"},
        {"--apply " + Q("look.twcorr") + " --colour red " + Q("one.jpg"), "unknown option"},
        {"--apply " + Q("look.twcorr"), "no files"},
    };
    for (const auto& c : cases) {
        const TRun run = Tintwise(c.Arguments + " --output " + Q("out"));
        EXPECT_EQ(run.Exit, 2) << c.Arguments << "\n" << run.Out;
        EXPECT_NE(run.Out.find(c.Says), std::string::npos) << run.Out;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("out")));
}

} // namespace

TEST(CommandLineQuality, TheDefaultIsTheQualityTheWindowSavesWith) {
    TempFolder folder;
    TProgramConfiguration config;
    SetDefaultConfiguration(config);
    const int windowDefault = config.JpegQuality;
    EXPECT_EQ(ConfiguredJpegQuality(folder.File("missing.cfg")), windowDefault);
    config.JpegQuality = 42;
    ASSERT_TRUE(SaveConfigurationFile(folder.File("Tintwise.cfg"), config));
    EXPECT_EQ(ConfiguredJpegQuality(folder.File("Tintwise.cfg")), 42);
}
