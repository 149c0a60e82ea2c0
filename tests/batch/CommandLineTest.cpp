// The program's --apply and --help, run as a user runs them: the real program, with no display.
#include "batch/CommandLine.h"
#include "base/Configuration.h"
#include "batch/CorrectionFile.h"
#include "correction/TestImages.h"
#include "image/BmpFile.h"
#include "image/JpegFile.h"
#include "support/TempFolder.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Exit stays -1 when no exit code could be had: popen failed, or the command was ended by a
// signal. No test expects -1, so either case shows as a failed comparison.
struct TRun {
    int Exit = -1;
    std::string Out; // stdout and stderr together
};

// Runs the program through the shell and waits for its end. The arguments are pasted in as shell
// text, so file names have to come quoted by Q(). Only the program's path is quoted here.
TRun Tintwise(const std::string& arguments) {
    // No display of any kind reaches the program.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" +
                                TestBinDir() + "/tintwise' " + arguments + " 2>&1";
    TRun run;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        // Reads until the pipe is at its end, which comes when the program has closed its output.
        // Calling pclose earlier would lose text and could stop the program on a broken pipe.
        while (size_t n = fread(buffer, 1, sizeof buffer, p))
            run.Out.append(buffer, n);
        // pclose gives a wait status, not the exit code: exit 2 arrives as 512 on Linux, and
        // WEXITSTATUS turns it back into 2.
        const int status = pclose(p);
        run.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return run;
}

// Counts the lines that begin with `start`, not its occurrences. In "done     a\ndone     b\n2
// done, 0 skipped" the answer for "done" is 2, because the summary line begins with a digit. Empty
// text gives 0.
size_t Lines(const std::string& text, const std::string& start) {
    size_t count = 0, at = 0;
    while (at < text.size()) {
        if (text.compare(at, start.size(), start) == 0) ++count;
        at = text.find('\n', at);
        if (at == std::string::npos) break;
        // Steps past the newline to the next line's first character. After a final newline `at`
        // equals the size and the loop ends, so no empty last line is looked at.
        ++at;
    }
    return count;
}

class CommandLine : public ::testing::Test {
  protected:
    // Gives each test a correction that inverts red (level 0 becomes 255, 200 becomes 55) and two
    // small JPEG files with the same pixels. A failed ASSERT here keeps the test body from
    // running.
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
    // The single quotes keep the shell from splitting a path at spaces or expanding characters in
    // it.
    std::string Q(const std::string& name) { return "'" + dir.File(name) + "'"; }
    TempFolder dir;
};

TEST_F(CommandLine, HelpListsApply) {
    const TRun run = Tintwise("--help");
    EXPECT_EQ(run.Exit, 0);
    EXPECT_NE(run.Out.find("tintwise --apply CORRECTION.twcorr"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("--jobs N"), std::string::npos);
    const TRun version = Tintwise("--version");
    EXPECT_EQ(version.Exit, 0);
    // Compared whole, newline included: since stderr is merged in, even a stray warning from the
    // program would break the equality.
    EXPECT_EQ(version.Out, std::string("tintwise ") + TINTWISE_VERSION + "\n");
}

TEST_F(CommandLine, ApplyPrintsOneLinePerFileAndFailsWhenAnyFileFailed) {
    // The test doesn't create the folder "out", so the program has to. This run gives the
    // correction as a separate argument and the next one as "--apply=", and both forms must work.
    TRun run = Tintwise("--apply " + Q("look.twcorr") + " --output " + Q("out") +
                        " --format png --jobs 2 " + Q("one.jpg") + " " + Q("two.jpg"));
    EXPECT_EQ(run.Exit, 0) << run.Out;
    EXPECT_EQ(Lines(run.Out, "done"), 2u) << run.Out;
    EXPECT_NE(run.Out.find("2 done, 0 skipped, 0 failed"), std::string::npos) << run.Out;
    EXPECT_FALSE(ReadWholeFile(dir.File("out/one.png")).empty());

    // Again: the outputs exist and are skipped, the missing file fails, the exit says so.
    run = Tintwise("--apply=" + Q("look.twcorr") + " --output " + Q("out") + " --format png " +
                   Q("one.jpg") + " " + Q("missing.jpg") + " " + Q("two.jpg"));
    // Exit 1 means the run took place but a file failed. Exit 2 is for commands that cannot be run
    // at all.
    EXPECT_EQ(run.Exit, 1) << run.Out;
    // The missing file stands between the two good ones, so a count of 2 also shows that a failure
    // doesn't end the run.
    EXPECT_EQ(Lines(run.Out, "skipped"), 2u) << run.Out;
    // The state is padded to nine characters before the path: "failed" and three spaces, "done"
    // and five.
    EXPECT_EQ(Lines(run.Out, "failed   " + dir.File("missing.jpg")), 1u) << run.Out;
}

TEST_F(CommandLine, UnusableCommandsAndCorrectionFilesWriteNothing) {
    std::vector<uint8_t> text = ReadWholeFile(dir.File("look.twcorr"));
    const std::string s(text.begin(), text.end());
    std::string newer = s;
    // 12 is the length of "version": 1 with its quotes, colon and space. The search relies on the
    // writer putting one space after the colon; were the text not found, replace would throw.
    newer.replace(newer.find("\"version\": 1"), 12, "\"version\": 2");
    WriteWholeFile(dir.File("newer.twcorr"), std::vector<uint8_t>(newer.begin(), newer.end()));
    // Every case has one fault in an otherwise usable command, and Says is a piece of the output
    // that must point to that fault.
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
        // The output option comes after the file names, so these commands also need options to be
        // accepted in that place.
        const TRun run = Tintwise(c.Arguments + " --output " + Q("out"));
        EXPECT_EQ(run.Exit, 2) << c.Arguments << "\n" << run.Out;
        EXPECT_NE(run.Out.find(c.Says), std::string::npos) << run.Out;
    }
    // Looked at once, after all the cases: each named this folder, and a single one that created
    // it before checking its command would be caught.
    EXPECT_FALSE(std::filesystem::exists(dir.File("out")));
}

TEST_F(CommandLine, CtrlCAndKillLeaveNoTemporaryFiles) {
    std::vector<std::string> files;
    for (int i = 0; i < 4; ++i) {
        TDIBImage image;
        // 2400 x 1800 is 4.32 million pixels a file, so that writing lasts long enough for the
        // polling below to catch an output half done.
        testimg::Noise(image, 2400, 1800, uint32_t(i));
        files.push_back(dir.File("big" + std::to_string(i) + ".jpg"));
        ASSERT_EQ(WriteJpegFile(files.back(), image, 95), TJpegStatus::jsOk);
    }
    const std::string program = TestBinDir() + "/tintwise";
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        // Each signal has its own folder, as finished outputs from an earlier round would be
        // skipped and no temporary file might appear.
        const std::string out = dir.File("out" + std::to_string(signal));
        // Made before the fork because temporaries() may look before the program has created
        // anything, and directory_iterator throws on a missing folder.
        std::filesystem::create_directories(out);
        std::vector<std::string> args = {program,    "--apply", dir.File("look.twcorr"),
                                         "--output", out,       "--format",
                                         "tiff",     "--jobs",  "2"};
        args.insert(args.end(), files.begin(), files.end());
        // Forked directly instead of going through Tintwise(), so that `child` is the program's
        // own process id and the signal reaches it, not a shell.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // execv wants writable pointers and a null at the end. They point into the strings of
            // `args`, which therefore has to outlive the call.
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            unsetenv("DISPLAY");
            freopen("/dev/null", "w", stdout);
            execv(program.c_str(), argv.data());
            // Reached only when execv fails. _exit leaves without running the test program's exit
            // handlers or flushing buffers copied from the parent.
            _exit(127);
        }
        // Sent while an output is being written.
        auto temporaries = [&] {
            size_t n = 0;
            for (const auto& entry : std::filesystem::directory_iterator(out))
                n += entry.path().filename().string().find(".tintwise-part") != std::string::npos;
            return n;
        };
        bool seen = false;
        // Polls up to 20000 times with 500 microseconds between, at least 10 seconds in all, and
        // stops at the first temporary file.
        for (int wait = 0; wait < 20000 && !seen; ++wait) {
            seen = temporaries() > 0;
            if (!seen) usleep(500);
        }
        // Sent even if no temporary file was seen, so that waitpid has a process about to end.
        // `seen` is checked only after the child is collected, so a failure leaves none behind.
        kill(child, signal);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(seen) << "no output was being written";
        // The program has to catch the signal, clean up and exit by itself with 128 plus its
        // number: 130 for SIGINT, 143 for SIGTERM, 129 for SIGHUP.
        ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        EXPECT_EQ(temporaries(), 0u);
    }
}

} // namespace

namespace {

// A copy stand's frame: a scene of noise with, unless `card` is false, a card of white, gray and
// black patches at the same place; every level scaled by the frame's cast (red, green, blue).
void Frame(const std::string& name, int w, int h, bool card, std::array<double, 3> cast) {
    TDIBImage image;
    // The seed is fixed, so frames of one size share the same scene and differ only in card and
    // cast.
    testimg::Noise(image, w, h, 9);
    // Right and bottom are exclusive: 10 to 40 fills 30 pixels.
    auto fill = [&](int l, int t, int r, int b, int red, int green, int blue) {
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x)
                testimg::Set(image, x, y, red, green, blue);
    };
    if (card) {
        fill(10, 10, 40, 40, 235, 235, 235);
        fill(50, 10, 80, 40, 120, 120, 120);
        fill(90, 10, 110, 40, 25, 25, 25);
    } else {
        fill(10, 10, 110, 40, 90, 140, 200); // the sky where the card would be
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = testimg::At(image, x, y);
            // `cast` is red first while the pixel is blue first, hence 2 - c. With the warm cast
            // {1.0, 0.9, 0.75} a white of 235 becomes red 235, green 211, blue 176. The limit of
            // 255 keeps a cast above 1 from wrapping round.
            for (int c = 0; c < 3; ++c) // p is blue, green, red
                p[c] = uint8_t(std::min(255.0, p[c] * cast[size_t(2 - c)]));
        }
    // A failed ASSERT returns from Frame only; the calling test goes on.
    ASSERT_EQ(WriteBitmapFile(name, image.Header, image.Bits), 0);
}

TEST_F(CommandLine, MeasureEachFileReportsEveryRegionAndFlagsAFileWithoutTheCard) {
    TCorrectionFile c;
    TMeasureEachFile m;
    // The regions lie 3 or 4 pixels inside the patches that Frame draws, so no edge pixel is
    // measured. No tables are stored, so each file's correction has to come from its own card.
    m.Regions = {{akRefWhite, {14, 14, 36, 36}, 0, {}},
                 {akRefGray, {54, 14, 76, 36}, 0, {}},
                 {akRefBlack, {93, 14, 107, 36}, 0, {}}};
    c.Measure = m;
    std::string message;
    ASSERT_TRUE(SaveCorrectionFile(dir.File("card.twcorr"), c, message)) << message;
    Frame(dir.File("warm.bmp"), 120, 90, true, {1.0, 0.9, 0.75});
    Frame(dir.File("cool.bmp"), 120, 90, true, {0.8, 0.9, 1.0});
    Frame(dir.File("nocard.bmp"), 120, 90, false, {1.0, 1.0, 1.0});
    Frame(dir.File("small.bmp"), 60, 40, true, {1.0, 1.0, 1.0});

    const std::string files = Q("warm.bmp") + " " + Q("cool.bmp") + " " + Q("nocard.bmp");
    TRun run = Tintwise("--apply " + Q("card.twcorr") + " --output " + Q("out") + " " + files);
    // A flagged file still counts as done and leaves the exit at 0 unless --strict is given.
    EXPECT_EQ(run.Exit, 0) << run.Out;
    EXPECT_EQ(Lines(run.Out, "done"), 3u) << run.Out;
    EXPECT_EQ(Lines(run.Out, "done     " + dir.File("nocard.bmp")), 1u) << run.Out;
    EXPECT_NE(run.Out.find("flagged"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("3 done, 0 skipped, 0 failed, 1 flagged"), std::string::npos) << run.Out;
    const std::vector<uint8_t> bytes = ReadWholeFile(dir.File("out/tintwise-report.json"));
    const nlohmann::json report = nlohmann::json::parse(std::string(bytes.begin(), bytes.end()));
    // Entries must follow the order of the command line: 0 and 1 are the frames with a card, 2 is
    // nocard.bmp.
    ASSERT_EQ(report["files"].size(), 3u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(report["files"][i]["flagged"].get<bool>()) << report.dump();
        EXPECT_LT(report["files"][i]["worstDeltaE"].get<double>(), 3.0);
        EXPECT_EQ(report["files"][i]["regions"].size(), 3u);
    }
    EXPECT_TRUE(report["files"][2]["flagged"].get<bool>());
    const std::vector<uint8_t> csv = ReadWholeFile(dir.File("out/tintwise-report.csv"));
    EXPECT_NE(std::string(csv.begin(), csv.end()).find(",Gray,"), std::string::npos);

    // --strict turns a flagged file into a failed run; a smaller file fails by name.
    run = Tintwise("--apply " + Q("card.twcorr") + " --output " + Q("out2") + " --strict " + files +
                   " " + Q("small.bmp"));
    EXPECT_EQ(run.Exit, 1) << run.Out;
    EXPECT_NE(run.Out.find("failed   " + dir.File("small.bmp") +
                           ": The region Gray (54, 14)-(76, 36) lies outside small.bmp (60 x "
                           "40 pixels)."),
              std::string::npos)
        << run.Out;
    // With the card in both frames nothing is flagged, and --strict by itself must not fail the
    // run.
    run = Tintwise("--apply " + Q("card.twcorr") + " --output " + Q("out3") + " --strict " +
                   Q("warm.bmp") + " " + Q("cool.bmp"));
    EXPECT_EQ(run.Exit, 0) << run.Out;
}

} // namespace

// Compares with the configuration's own default instead of a fixed number, so the command line and
// the window cannot drift apart. A missing configuration file has to yield that default, not an
// error.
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
