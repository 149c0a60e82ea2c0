/*
 * Runs whole batches over real files and checks outputs, outcomes, reasons and notes. Most tests
 * build sources in one temporary folder, describe the run with Settings, call RunBatch and compare
 * the output folder with an expectation made another way. The fixture remembers the bytes of the
 * sources, so a test can show at its end that the run did not touch them. Failures are provoked
 * with damaged files, size limits, permissions and mounts. Some tests rely on command line tools
 * or on root, and those that need or exclude root skip themselves with the reason.
 */
#include "batch/Batch.h"

#include "base/SafeFileWriter.h"
#include "batch/BatchChoices.h"
#include "correction/PixelRoutines.h"
#include "correction/TestImages.h"
#include "image/BmpFile.h"
#include "image/ImageFiles.h"
#include "image/JpegFile.h"
#include "image/TiffBinding.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sys/time.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A correction of the whole image: a table set that changes every channel differently.
TCorrectionFile ImageCorrection() {
    TCorrectionFile c;
    TCorrectionParams p;
    TTableSet t;
    // For v = 100 this gives blue 155, green 114 and red 140. Green peaks at 127 + 64 = 191 and
    // needs no clamp; red does from 216 on.
    for (int v = 0; v < 256; ++v) {
        t.Blue[v] = uint8_t(255 - v);
        t.Green[v] = uint8_t(v / 2 + 64);
        t.Red[v] = uint8_t(std::min(255, v + 40));
    }
    p.TableSets = {t};
    c.Remembered.ImageCorrection = p;
    return c;
}

std::unique_ptr<TDIBImage> Picture(int w, int h, uint32_t seed) {
    auto image = std::make_unique<TDIBImage>();
    testimg::Noise(*image, w, h, seed);
    return image;
}

// The EXIF segment of a camera: little-endian TIFF structure with one entry, the orientation.
TJpegMarker ExifWithOrientation(int orientation) {
    // Only the orientation varies. It is stored in a single byte, which is ample for the values 1
    // to 8 that EXIF defines.
    TJpegMarker m;
    m.Code = 0xE1;
    m.Data = {'E', 'x',  'i',  'f', 0,
              0,   'I',  'I',  42,  0,
              8,   0,    0,    0,   1,
              0,   0x12, 0x01, 3,   0,
              1,   0,    0,    0,   uint8_t(orientation),
              0,   0,    0,    0,   0,
              0,   0};
    return m;
}

// Wraps a profile as the only chunk of one. The identifier with its zero takes bytes 0 to 11, the
// chunk's number is byte 12, the number of chunks byte 13, and the profile starts at byte 14. The
// PNG test changes bytes 12 and 13 to build a profile in two chunks.
TJpegMarker IccSegment(const std::vector<uint8_t>& profile) {
    TJpegMarker m;
    m.Code = 0xE2;
    const char id[] = "ICC_PROFILE";
    m.Data.assign(id, id + sizeof id); // with its zero
    m.Data.push_back(1);
    m.Data.push_back(1);
    m.Data.insert(m.Data.end(), profile.begin(), profile.end());
    return m;
}

// Returns what the command prints on its standard output. The exit status is not looked at, so a
// tool that is absent or fails shows up as text that does not match. The command goes through the
// shell, so callers quote the paths they put in.
std::string Output(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (size_t n = fread(buffer, 1, sizeof buffer, p))
            out.append(buffer, n);
        pclose(p);
    }
    return out;
}

// The pixels a file holds, read by the program's own readers.
std::vector<uint8_t> PixelsOf(const std::string& fileName) {
    std::unique_ptr<TDIBImage> image;
    // A file that cannot be read gives an empty vector, so a test can also ask whether a file
    // holds a picture at all.
    if (!LoadImageFile(fileName, image) || !image) return {};
    // Copied, because the image and its bits go away with the pointer at the end of the function.
    return std::vector<uint8_t>(image->Bits, image->Bits + image->ImageSize());
}

// GoogleTest makes a new fixture object for each test, so both folders and the remembered bytes
// start empty every time. A test calls MakeSources itself, and ExpectSourcesUntouched afterwards
// if the sources matter to it.
class Batch : public ::testing::Test {
  protected:
    void SetUp() override { SetTiffLibraryPath(TestBinDir() + "/libtintwise-tiff.so"); }

    // Writes a few sources of every format the core writes and remembers their bytes.
    void MakeSources() {
        // This source carries two traps for later tests: an orientation of 6, which asks for a
        // turn by a quarter, and 300 equal bytes that are no valid colour profile.
        ASSERT_EQ(WriteJpegFile(in.File("a.jpg"), *Picture(40, 30, 1), 95,
                                {ExifWithOrientation(6), IccSegment(std::vector<uint8_t>(300, 7))}),
                  TJpegStatus::jsOk);
        ASSERT_EQ(WriteJpegFile(in.File("b.jpeg"), *Picture(33, 17, 2), 90), TJpegStatus::jsOk);
        auto c = Picture(21, 11, 3);
        ASSERT_EQ(WriteBitmapFile(in.File("c.bmp"), c->Header, c->Bits), 0);
        ASSERT_TRUE(SaveTiff(in.File("d.tif"), *Picture(17, 9, 4)));
        // Takes in whatever the folder holds at this moment. Files a test adds later must be
        // entered in the map by hand or removed again before ExpectSourcesUntouched.
        for (const std::string& name : in.Names())
            before[name] = ReadWholeFile(in.File(name));
    }
    void ExpectSourcesUntouched() {
        for (const auto& [name, bytes] : before)
            EXPECT_EQ(ReadWholeFile(in.File(name)), bytes) << name;
        // The comparison above finds changed or lost files; only the count finds added ones.
        EXPECT_EQ(in.Names().size(), before.size()) << "no file left beside the sources";
    }
    // Names are relative to the source folder and need not exist, which the tests for missing
    // files use. The order given here is the order of the results in the summary.
    TBatchSettings Settings(std::vector<std::string> names) {
        TBatchSettings s;
        for (const std::string& n : names)
            s.Files.push_back(in.File(n));
        s.Correction = ImageCorrection();
        s.OutputFolder = out.Path().string();
        return s;
    }

    TempFolder in, out;
    std::map<std::string, std::vector<uint8_t>> before;
};

TEST_F(Batch, EveryFileIsCorrectedAsRepeatWouldAndTheSourcesStayAsTheyWere) {
    MakeSources();
    TBatchSettings s = Settings({"a.jpg", "b.jpeg", "c.bmp", "d.tif"});
    s.Suffix = "-fixed";
    s.JpegQuality = 80;
    const TBatchSummary summary = RunBatch(s);
    EXPECT_EQ(summary.Done, 4) << BatchResultLine(summary.Files[0]);
    EXPECT_EQ(summary.Failed + summary.Skipped, 0);
    ExpectSourcesUntouched();

    // Refers into s, so s must stay alive and keep its correction while the loop runs.
    const TCorrectionParams& params = *s.Correction.Remembered.ImageCorrection;
    for (const char* name : {"a.jpg", "b.jpeg", "c.bmp", "d.tif"}) {
        SCOPED_TRACE(name);
        const fs::path src = in.File(name);
        // For example, a.jpg becomes a-fixed.jpg: the suffix goes between the stem and the
        // extension.
        const std::string written =
            out.File(src.stem().string() + "-fixed" + src.extension().string());
        // The oracle: the source read and corrected in memory, written by the same codec.
        std::unique_ptr<TDIBImage> image;
        ASSERT_TRUE(LoadImageFile(src.string(), image));
        ASSERT_TRUE(ApplyCorrection(*image, *image, params, nullptr));
        // JPEG loses detail, so the corrected pixels in memory are not what a reader gets back.
        // The expected picture therefore goes through the same encoder at the same quality of 80
        // before both are decoded. The other formats are compared with memory directly.
        if (FormatOfFileName(name) == TImageFormat::Jpeg) {
            const std::string expected = out.File("expected.jpg");
            ASSERT_EQ(WriteJpegFile(expected, *image, 80), TJpegStatus::jsOk);
            EXPECT_EQ(PixelsOf(written), PixelsOf(expected));
            fs::remove(expected);
        } else {
            EXPECT_EQ(PixelsOf(written),
                      std::vector<uint8_t>(image->Bits, image->Bits + image->ImageSize()));
        }
    }
}

TEST_F(Batch, ManyWorkersWriteTheSameBytesAsOne) {
    // Widths from 64 to 71 and a seed for each picture make the files differ, so outputs swapped
    // between workers would be noticed.
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(WriteJpegFile(in.File("p" + std::to_string(i) + ".jpg"),
                                *Picture(64 + i, 48, uint32_t(10 + i)), 90),
                  TJpegStatus::jsOk);
    TempFolder serialOut;
    TBatchSettings s = Settings({});
    for (const std::string& name : in.Names())
        s.Files.push_back(in.File(name));
    s.Jobs = 1;
    s.OutputFolder = serialOut.Path().string();
    ASSERT_EQ(RunBatch(s).Done, 8);
    // Only the number of jobs and the folder change between the two runs; everything else is the
    // same object.
    s.Jobs = 4;
    s.OutputFolder = out.Path().string();
    ASSERT_EQ(RunBatch(s).Done, 8);
    // Compares whole files and not just pixels, so headers and metadata must not depend on the
    // number of workers either.
    for (const std::string& name : in.Names())
        EXPECT_EQ(ReadWholeFile(out.File(name)), ReadWholeFile(serialOut.File(name))) << name;
}

TEST_F(Batch, EveryOperationRunsFromItsRecordWithoutLookingForRegions) {
    MakeSources();
    TCorrectionFile c = ImageCorrection();
    // The layer reuses the tables of the image correction and adds the mode and a colour box; the
    // paint and filter records below share that box.
    TCorrectionParams layer = *c.Remembered.ImageCorrection;
    layer.LayerMode = true;
    layer.ColorBoxes = {{0, 65535, 0, 65535, 100, 255}};
    c.Remembered.LayerCorrection = layer;
    for (int i = 0; i < 3; ++i)
        c.Remembered.Paint[i] = TPaintRecord{layer.ColorBoxes, TPixelColor{10, 200, 30}};
    c.Remembered.FilterBoxes = layer.ColorBoxes;
    // Relies on the operations being consecutive values from ioCorrectImage to ioFilter, so a new
    // one placed between them is tested too and needs its record above.
    for (int op = ioCorrectImage; op <= ioFilter; ++op) {
        SCOPED_TRACE(op);
        TBatchSettings s = Settings({"c.bmp"});
        s.Correction = c;
        s.Correction.Operation = op;
        // Each round writes the same c.bmp, which from the second round on already exists and
        // would otherwise be skipped.
        s.Overwrite = true;
        const TBatchSummary summary = RunBatch(s);
        ASSERT_EQ(summary.Done, 1) << BatchResultLine(summary.Files[0]);
        // It is enough here that the operation changed something; the exact pixels are checked for
        // the image correction in the first test.
        EXPECT_NE(PixelsOf(out.File("c.bmp")), PixelsOf(in.File("c.bmp")));
    }
    // Without the record of its operation nothing is written.
    TBatchSettings s = Settings({"c.bmp"});
    // Settings remembers an image correction only, so the filter has no boxes to work with.
    s.Correction.Operation = ioFilter;
    // Takes away the last round's output, so that a file found afterwards could only come from the
    // failing run.
    fs::remove(out.File("c.bmp"));
    EXPECT_EQ(RunBatch(s).Failed, 1);
    EXPECT_FALSE(fs::exists(out.File("c.bmp")));
}

TEST_F(Batch, NamesAndOverwritingFollowTheRules) {
    MakeSources();
    fs::create_directory(in.Path() / "sub");
    ASSERT_EQ(WriteJpegFile(in.File("sub/a.jpg"), *Picture(8, 8, 9), 90), TJpegStatus::jsOk);
    WriteWholeFile(out.File("b.jpeg"), {'o', 'l', 'd'});
    // Five inputs for five rules. The two named a.jpg lie in different folders but map to one
    // output, and the first in the list wins; gone.jpg is never created.
    TBatchSettings s = Settings({"a.jpg", "sub/a.jpg", "b.jpeg", "notes.txt", "gone.jpg"});
    // Written after the settings are built but before the run, which is when the files are looked
    // at.
    WriteWholeFile(in.File("notes.txt"), {'h', 'i'});
    TBatchSummary r = RunBatch(s);
    EXPECT_EQ(r.Files[0].Outcome, TBatchOutcome::Done);
    EXPECT_EQ(r.Files[1].Outcome, TBatchOutcome::Failed); // the same output as a.jpg
    EXPECT_NE(r.Files[1].Reason.find("already written for"), std::string::npos);
    EXPECT_EQ(r.Files[2].Outcome, TBatchOutcome::Skipped); // exists, not asked to overwrite
    EXPECT_EQ(ReadWholeFile(out.File("b.jpeg")), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(r.Files[3].Outcome, TBatchOutcome::Failed); // not an image type
    EXPECT_EQ(r.Files[4].Outcome, TBatchOutcome::Failed); // missing
    EXPECT_NE(r.Files[4].Reason.find("gone.jpg"), std::string::npos) << r.Files[4].Reason;
    EXPECT_EQ(r.Done, 1);
    EXPECT_EQ(r.Skipped, 1);
    EXPECT_EQ(r.Failed, 3);

    // Asked to overwrite, the existing output is replaced.
    s.Files = {in.File("b.jpeg")};
    s.Overwrite = true;
    EXPECT_EQ(RunBatch(s).Done, 1);
    // The old three letters were no picture, so readable pixels prove the replacement.
    EXPECT_FALSE(PixelsOf(out.File("b.jpeg")).empty());

    // Written beside the sources under the same name, every output would be its source.
    s = Settings({"a.jpg", "c.bmp"});
    // An empty output folder means beside each source. Permission to overwrite must not reach as
    // far as the sources themselves.
    s.OutputFolder.clear();
    s.Overwrite = true;
    r = RunBatch(s);
    EXPECT_EQ(r.Failed, 2);
    EXPECT_NE(r.Files[0].Reason.find("would replace a source file"), std::string::npos);
    // Another format is another file: the sources stay and the outputs go beside them.
    s.Format = TBatchFormat::Bmp;
    r = RunBatch(s);
    EXPECT_EQ(r.Files[0].Outcome, TBatchOutcome::Done);
    EXPECT_EQ(r.Files[1].Outcome, TBatchOutcome::Failed); // c.bmp would be its own output
    // Everything added since MakeSources has to go, because ExpectSourcesUntouched compares the
    // number of entries as well.
    fs::remove(in.File("a.bmp"));
    before.erase("notes.txt");
    fs::remove(in.File("notes.txt"));
    fs::remove_all(in.Path() / "sub");
    ExpectSourcesUntouched();
}

TEST_F(Batch, DamagedFilesFailAndTheRestGoOn) {
    MakeSources();
    // Half of a valid JPEG has a good start, so the damage shows only while the picture is read;
    // fake.bmp has little more than the first two letters of its type.
    std::vector<uint8_t> cut = ReadWholeFile(in.File("a.jpg"));
    cut.resize(cut.size() / 2);
    WriteWholeFile(in.File("cut.jpg"), cut);
    WriteWholeFile(in.File("fake.bmp"), {'B', 'M', 1, 2, 3});
    // Entered by hand because both files are younger than the snapshot. The damaged sources must
    // stay as they are too.
    before["cut.jpg"] = cut;
    before["fake.bmp"] = ReadWholeFile(in.File("fake.bmp"));
    const TBatchSummary r = RunBatch(Settings({"cut.jpg", "fake.bmp", "c.bmp"}));
    EXPECT_EQ(r.Files[0].Outcome, TBatchOutcome::Failed);
    EXPECT_NE(r.Files[0].Reason.find("cut.jpg"), std::string::npos) << r.Files[0].Reason;
    EXPECT_EQ(r.Files[1].Outcome, TBatchOutcome::Failed);
    EXPECT_FALSE(r.Files[1].Reason.empty());
    EXPECT_EQ(r.Files[2].Outcome, TBatchOutcome::Done);
    // The exact list shows both that the good file got through and that the failed ones left no
    // partial output or temporary.
    EXPECT_EQ(out.Names(), std::vector<std::string>{"c.bmp"});
    ExpectSourcesUntouched();
}

TEST_F(Batch, AFullDiskFailsTheFileAndLeavesNothingHalfWritten) {
    MakeSources();
    TBatchSettings s = Settings({"a.jpg", "c.bmp", "d.tif"});
    TBatchSummary r;
    {
        // The limit ends with the block, before the sources are read again and compared.
        FileSizeLimit limit(200); // every output is larger
        r = RunBatch(s);
    }
    EXPECT_EQ(r.Failed, 3);
    for (const TBatchFileResult& f : r.Files)
        EXPECT_NE(f.Reason.find(fs::path(f.Output).filename().string()), std::string::npos)
            << f.Reason;
    // The system's text for a file beyond the size limit is "File too large", so the cause must
    // reach the user and not just the fact of a failure.
    EXPECT_NE(r.Files[0].Reason.find("too large"), std::string::npos) << r.Files[0].Reason;
    EXPECT_TRUE(out.Names().empty()) << out.Names()[0];
    ExpectSourcesUntouched();
}

TEST_F(Batch, AnOutputFolderThatCannotBeMadeFailsEveryFileByName) {
    MakeSources();
    TBatchSettings s = Settings({"a.jpg", "c.bmp"});
    // A folder cannot be created beneath a regular file, and this holds for root as well, so the
    // test needs no skip.
    s.OutputFolder = in.File("c.bmp") + "/out"; // under a file
    const TBatchSummary r = RunBatch(s);
    EXPECT_EQ(r.Failed, 2);
    for (const TBatchFileResult& f : r.Files)
        EXPECT_NE(f.Reason.find(fs::path(f.Output).filename().string()), std::string::npos)
            << f.Reason;
    ExpectSourcesUntouched();
}

TEST_F(Batch, FoldersWithoutPermissionFailByName) {
    // Permission bits do not hold root back, so nothing would fail.
    if (geteuid() == 0) GTEST_SKIP() << "root reads and writes every folder";
    MakeSources();
    fs::create_directory(out.Path() / "locked");
    // Reading and entering are allowed but creating files is not, so the failure comes from
    // writing the output.
    fs::permissions(out.Path() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    TBatchSettings s = Settings({"a.jpg"});
    s.OutputFolder = (out.Path() / "locked").string();
    TBatchSummary r = RunBatch(s);
    EXPECT_EQ(r.Failed, 1);
    EXPECT_NE(r.Files[0].Reason.find("a.jpg"), std::string::npos) << r.Files[0].Reason;
    fs::permissions(in.Path(), fs::perms::none); // its files cannot even be reached
    r = RunBatch(Settings({"c.bmp"}));
    // Rights are given back before the result is checked, so that the temporary folders can be
    // emptied whatever the outcome.
    fs::permissions(in.Path(), fs::perms::owner_all);
    fs::permissions(out.Path() / "locked", fs::perms::owner_all);
    EXPECT_EQ(r.Failed, 1);
    EXPECT_NE(r.Files[0].Reason.find("c.bmp"), std::string::npos) << r.Files[0].Reason;
}

TEST_F(Batch, CancelStopsAfterTheFilesInProgress) {
    MakeSources();
    // Asks for the stop as soon as the first file starts. The flag is atomic because the batch may
    // read it on another thread than the one that sets it.
    struct Canceller : TBatchObserver {
        std::atomic<bool> cancel{false};
        void FileStarted(size_t) override { cancel = true; }
    } observer;
    TBatchSettings s = Settings({"a.jpg", "b.jpeg", "c.bmp", "d.tif"});
    // With one worker the count is exact: the first file is finished although the stop came during
    // it, and the other three never start.
    s.Jobs = 1;
    const TBatchSummary r = RunBatch(s, &observer, &observer.cancel);
    EXPECT_TRUE(r.Cancelled);
    EXPECT_EQ(r.Done, 1);
    EXPECT_EQ(r.Skipped, 0);
    EXPECT_EQ(r.NotStarted, 3);
    EXPECT_EQ(r.Files[3].Outcome, TBatchOutcome::NotStarted);
    // A file that was not started still has a result line, and it must begin with these words.
    EXPECT_EQ(BatchResultLine(r.Files[3]).rfind("not started", 0), 0u);
    EXPECT_EQ(BatchSummaryLine(r), "1 done, 0 skipped, 0 failed, 3 not started, cancelled");
}

TEST_F(Batch, ARunRemovesWhatAKilledRunLeftOfItsOutputs) {
    MakeSources();
    // A writer killed mid-way left its temporary; another program's hidden file is not ours.
    const std::vector<std::string> left = {".a.jpg.Qx3k9Z.tintwise-part",
                                           ".c.bmp.Ab12Cd.tintwise-part"};
    const std::string foreign = out.File(".a.jpg.notes");
    for (const std::string& name : left)
        WriteWholeFile(out.File(name), {1, 2, 3});
    WriteWholeFile(foreign, {1});
    // Two minutes back, well before the run begins, so that the files count as leftovers and not
    // as the work of a writer still busy.
    const timeval past[2] = {{time(nullptr) - 120, 0}, {time(nullptr) - 120, 0}};
    for (const std::string& name : left)
        ASSERT_EQ(utimes(out.File(name).c_str(), past), 0);
    // Only a.jpg is an output here, so the equally old temporary of c.bmp must survive.
    ASSERT_EQ(RunBatch(Settings({"a.jpg"})).Done, 1);
    // Only the outputs of this run are looked after.
    std::vector<std::string> names = out.Names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{".a.jpg.notes", ".c.bmp.Ab12Cd.tintwise-part", "a.jpg"}));
}

// A folder of its own that the test mounts; skipped with the reason where mounting is refused.
class Mounted {
  public:
    // The folder is created in any case, but the command runs only as root; its error text is
    // hidden since a refusal is an expected outcome. Callers ask Ok before they rely on the mount.
    Mounted(const std::string& where, const std::string& command) : where_(where) {
        fs::create_directories(where);
        mounted_ = geteuid() == 0 && std::system((command + " 2>/dev/null").c_str()) == 0;
    }
    ~Mounted() {
        // Unmounts only what was mounted here. As a local of the test the object goes before the
        // fixture's folders, so the folder is free again when they are removed.
        if (mounted_) std::system(("umount '" + where_ + "'").c_str());
    }
    bool Ok() const { return mounted_; }

  private:
    std::string where_;
    bool mounted_ = false;
};

TEST_F(Batch, AReadOnlyOutputFolderIsReportedAsReadOnly) {
    MakeSources();
    const std::string target = out.File("ro");
    fs::create_directories(out.File("data"));
    Mounted ro(target, "mount --bind -o ro '" + out.File("data") + "' '" + target + "'");
    if (!ro.Ok()) GTEST_SKIP() << "a read-only bind mount needs root and the right to mount";
    // One folder exists on the read-only mount and the other would have to be created there; both
    // ways of failing must name the same cause.
    for (const std::string& folder : {target, target + "/new"}) {
        SCOPED_TRACE(folder);
        for (TBatchFormat format :
             {TBatchFormat::AsSource, TBatchFormat::Png, TBatchFormat::Bmp, TBatchFormat::Tiff}) {
            TBatchSettings s = Settings({"a.jpg"});
            s.OutputFolder = folder;
            s.Format = format;
            const TBatchSummary r = RunBatch(s);
            ASSERT_EQ(r.Failed, 1);
            std::string reason = r.Files[0].Reason;
            // Lowered so that the wording may start with a capital. The lambda takes unsigned char
            // because tolower is undefined for negative values other than EOF.
            std::transform(reason.begin(), reason.end(), reason.begin(),
                           [](unsigned char c) { return char(std::tolower(c)); });
            EXPECT_NE(reason.find("read-only"), std::string::npos) << r.Files[0].Reason;
            // Matches a.jpg, a.png, a.bmp and a.tif alike, so one check serves every format.
            EXPECT_NE(reason.find("a."), std::string::npos) << r.Files[0].Reason;
        }
    }
}

TEST_F(Batch, AFileThatFoundTheDiskFullIsTriedAgainAlone) {
    // Nine pictures replaced on a disk that has room for one more at a time.
    const std::string disk = out.File("disk");
    Mounted tmpfs(disk, "mount -t tmpfs -o size=16m tmpfs '" + disk + "'");
    if (!tmpfs.Ok()) GTEST_SKIP() << "mounting a small tmpfs needs root and the right to mount";
    std::vector<std::string> names;
    for (int i = 0; i < 9; ++i) {
        names.push_back("p" + std::to_string(i) + ".bmp");
        auto p = Picture(400, 300, uint32_t(10 + i));
        ASSERT_EQ(WriteBitmapFile(in.File(names.back()), p->Header, p->Bits), 0);
    }
    TBatchSettings s = Settings(names);
    s.OutputFolder = disk;
    // The first run goes onto the empty disk and only fills it; the run under test replaces these
    // nine files.
    ASSERT_EQ(RunBatch(s).Done, 9);
    const uintmax_t size = fs::file_size(disk + "/p0.bmp");
    const uintmax_t room = fs::space(disk).available;
    // Keeps the subtraction below from going under zero and makes sure there is something to fill.
    ASSERT_GT(room, 2 * size);
    {
        std::ofstream filler(disk + "/filler", std::ios::binary);
        // Leaves room for about one and a half pictures. If a picture takes 360000 bytes, about
        // 540000 stay free: one temporary fits beside the files it replaces, but two at once do
        // not. Four workers can therefore run into a full disk, while a single file tried alone
        // succeeds.
        const std::vector<char> block(room - size * 3 / 2, 'x');
        filler.write(block.data(), std::streamsize(block.size()));
    }
    s.Overwrite = true;
    s.Jobs = 4;
    const TBatchSummary r = RunBatch(s);
    for (const TBatchFileResult& f : r.Files)
        EXPECT_EQ(f.Outcome, TBatchOutcome::Done) << BatchResultLine(f);
    // Nothing is left of the attempts that found no room.
    for (const auto& entry : fs::directory_iterator(disk))
        EXPECT_FALSE(SafeFileWriter::IsTemporaryName(entry.path().filename().string()))
            << entry.path();
}

TEST_F(Batch, OutputsKeepTheMetadataUprightAndBmpSaysWhatItDrops) {
    MakeSources();
    TBatchSettings s = Settings({"a.jpg"});
    TBatchSummary r = RunBatch(s);
    ASSERT_EQ(r.Done, 1);
    // The pixels were turned as the EXIF said, which now says 1; the damaged profile is named
    // and not carried on.
    std::vector<TJpegMarker> kept;
    ASSERT_TRUE(ReadJpegMetadataMarkersFromFile(out.File("a.jpg"), kept));
    ASSERT_TRUE(HasExif(kept));
    EXPECT_FALSE(HasIccProfile(kept));
    // The source is 40 x 30 with orientation 6. The pixels are turned, so the output is 30 x 40,
    // and its orientation must read 1 or viewers would turn it a second time.
    EXPECT_EQ(Output("identify -format '%[EXIF:Orientation] %w %h' '" + out.File("a.jpg") + "'"),
              "1 30 40");
    EXPECT_NE(r.Files[0].Notes.find("a.jpg's colour profile is damaged"), std::string::npos)
        << r.Files[0].Notes;

    // Only the format changes, and with it the extension, so the earlier output is not in the way
    // and Overwrite can stay off.
    s.Format = TBatchFormat::Tiff;
    r = RunBatch(s);
    ASSERT_EQ(r.Done, 1);
    // The # asks exiftool for the number instead of its description, and -s3 prints the bare
    // value.
    EXPECT_EQ(Output("exiftool -s3 -Orientation# '" + out.File("a.tif") + "'"), "1\n");
    s.Format = TBatchFormat::Bmp;
    r = RunBatch(s);
    ASSERT_EQ(r.Done, 1);
    EXPECT_NE(r.Files[0].Notes.find("EXIF of the source not kept"), std::string::npos)
        << r.Files[0].Notes;
}

TEST_F(Batch, PngCarriesTheColourProfileOfTheSource) {
    // A real sRGB profile, made by Pillow's colour management.
    const std::string iccFile = in.File("srgb.icc");
    Output("/usr/bin/python3 -c \"from PIL import ImageCms; open('" + iccFile +
           "', 'wb').write(ImageCms.ImageCmsProfile(ImageCms.createProfile('sRGB')).tobytes())\"");
    std::ifstream iccIn(iccFile, std::ios::binary);
    // The extra parentheses around the first argument keep this from being read as the declaration
    // of a function.
    const std::vector<uint8_t> profile((std::istreambuf_iterator<char>(iccIn)),
                                       std::istreambuf_iterator<char>());
    // Stops the test here when Python or Pillow gave no profile, since Output does not report a
    // failed command.
    ASSERT_GT(profile.size(), 128u);
    // Orientation 1 needs no turn, so the PNG must keep the size of 40 x 30 that Pillow is asked
    // for below.
    ASSERT_EQ(WriteJpegFile(in.File("p.jpg"), *Picture(40, 30, 4), 95,
                            {ExifWithOrientation(1), IccSegment(profile)}),
              TJpegStatus::jsOk);
    MakeSources();
    // One source with a sound profile and one with a damaged one: both must be converted, and only
    // the second earns a note.
    TBatchSettings s = Settings({"p.jpg", "a.jpg"});
    s.Format = TBatchFormat::Png;
    const TBatchSummary r = RunBatch(s);
    ASSERT_EQ(r.Done, 2) << r.Files[0].Reason << r.Files[1].Reason;
    EXPECT_EQ(r.Files[0].Notes, "");
    // Pillow, reading the file on its own, finds the very profile.
    EXPECT_EQ(Output("/usr/bin/python3 -c \"from PIL import Image; im = Image.open('" +
                     out.File("p.png") + "'); print(im.info['icc_profile'] == open('" + iccFile +
                     "', 'rb').read(), im.mode, im.size)\""),
              "True RGB (40, 30)\n");
    // A profile that does not hold together is left out, and the note says so.
    EXPECT_NE(r.Files[1].Notes.find("colour profile is damaged"), std::string::npos)
        << r.Files[1].Notes;
    // Chunks out of order are put together in their numbered order; a missing one gives none.
    TJpegMarker first = IccSegment({1, 2}), second = IccSegment({3});
    // Both now claim to belong to a set of two, and the next line makes the second chunk number 2.
    // Handing them over in reverse shows that the numbers decide the order, and chunk 2 alone is
    // an incomplete set.
    first.Data[13] = second.Data[13] = 2;
    second.Data[12] = 2;
    EXPECT_EQ(IccProfileOf({second, first}), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(IccProfileOf({second}).empty());
}

TEST(BatchChoices, KeptBesideTheOtherSettings) {
    TempFolder folder;
    const std::string file = folder.File("Tintwise.ini");
    EXPECT_EQ(LoadBatchChoices(file).Format, TBatchFormat::AsSource); // no file yet
    const std::string other = "UndoHistoryImages=5\n";
    WriteWholeFile(file, std::vector<uint8_t>(other.begin(), other.end()));
    ASSERT_TRUE(SaveBatchChoices(file, {"/srv/out dir", TBatchFormat::Tiff}));
    // The second save must replace both lines of the first, not add to them, and leave the foreign
    // line in its place at the top.
    ASSERT_TRUE(SaveBatchChoices(file, {"/srv/corrected", TBatchFormat::Png}));
    const std::vector<uint8_t> bytes = ReadWholeFile(file);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              other + "BatchOutputFolder=/srv/corrected\nBatchFormat=png\n");
    const TBatchChoices read = LoadBatchChoices(file);
    EXPECT_EQ(read.OutputFolder, "/srv/corrected");
    EXPECT_EQ(read.Format, TBatchFormat::Png);
    // A name that cannot stand in one line is not written.
    EXPECT_FALSE(SaveBatchChoices(file, {"/a\nBatchFormat=bmp", TBatchFormat::Jpeg}));
    // The refusal covers the whole save: the format, valid in itself, is not written either.
    EXPECT_EQ(ReadWholeFile(file), bytes);
}

TEST(BatchNames, OutputNamesFollowFolderSuffixAndFormat) {
    TBatchSettings s;
    // Without suffix, folder or format the name comes back unchanged, capitals in the extension
    // included.
    EXPECT_EQ(BatchOutputName("/p/a.JPG", s), "/p/a.JPG");
    s.Suffix = "_c";
    // Only the last dot starts the extension, so the suffix follows a.b.
    EXPECT_EQ(BatchOutputName("/p/a.b.jpg", s), "/p/a.b_c.jpg");
    s.OutputFolder = "/q";
    s.Format = TBatchFormat::Tiff;
    EXPECT_EQ(BatchOutputName("/p/a.jpeg", s), "/q/a_c.tif");
    TBatchFormat f;
    // Format names are read without regard to case, and an unknown one is answered with false.
    EXPECT_TRUE(ParseBatchFormat("JPG", f));
    EXPECT_EQ(f, TBatchFormat::Jpeg);
    EXPECT_FALSE(ParseBatchFormat("gif", f));
    // The result is at least one worker even when zero is passed, and 8 against 3 gives the
    // smaller, 3.
    EXPECT_EQ(BatchWorkers(0, 1), 1);
    EXPECT_EQ(BatchWorkers(8, 3), 3);
}

} // namespace

namespace {

TEST_F(Batch, MeasuringEachFileReportsBesideTheOutputs) {
    MakeSources();
    TBatchSettings s = Settings({"c.bmp", "d.tif"});
    TMeasureEachFile m;
    // Two regions per picture, both inside the smaller one of 17 x 9 pixels, so the same list fits
    // both files.
    m.Regions = {{akRefWhite, {2, 2, 8, 8}, 0, {}}, {akRefBlack, {10, 2, 16, 8}, 0, {}}};
    // Clears the image correction that Settings put in, leaving the measurement as the only source
    // of a correction.
    s.Correction = TCorrectionFile{};
    s.Correction.Measure = m;
    const TBatchSummary summary = RunBatch(s);
    EXPECT_EQ(summary.Done, 2) << BatchResultLine(summary.Files[0]);
    for (const TBatchFileResult& r : summary.Files) {
        EXPECT_TRUE(r.Measured);
        EXPECT_EQ(r.Regions.size(), 2u);
        // The two bytes are the UTF-8 form of the Greek capital delta. The literal is split
        // because E is a hexadecimal digit and would otherwise be taken into the escape before it.
        EXPECT_NE(BatchResultLine(r).find("worst \xce\x94"
                                          "E"),
                  std::string::npos);
    }
    const std::string base = out.File("tintwise-report");
    EXPECT_EQ(WriteBatchMeasureReport(s, summary), "Report: " + base + ".csv, " + base + ".json");
    const std::vector<uint8_t> csv = ReadWholeFile(base + ".csv");
    const std::string text(csv.begin(), csv.end());
    // Counts line ends: one header and two regions for each of two files make 1 + 2 x 2 = 5.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5) << text; // a header and 2 x 2 rows
    EXPECT_FALSE(ReadWholeFile(base + ".json").empty());
    // A batch of finished tables writes no report.
    EXPECT_EQ(WriteBatchMeasureReport(Settings({"c.bmp"}), summary), "");
}

} // namespace
