/*
 * Checks that a file is replaced as a whole or not at all. A SafeFileWriter collects the new bytes
 * in a temporary beside the target, and only Commit puts them in the target's place; destroying
 * the writer without a successful commit drops the temporary. The tests follow that path through
 * success, abandonment, a failed write, links, permissions and leftovers of killed writers.
 * Several keep the writer in an inner block, because the folder can be checked for leftovers only
 * after its destructor has run.
 */
#include "base/SafeFileWriter.h"

#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::vector<uint8_t> kOld = {'o', 'l', 'd'};
const std::vector<uint8_t> kNew = {'n', 'e', 'w', '!'};

TEST(SafeFileWriter, CommitReplacesTheFileAndLeavesNoTemporary) {
    TempFolder folder;
    const std::string target = folder.File("a.bin");
    WriteWholeFile(target, kOld);
    // A mode that differs from what a common umask gives a new file (0644 under 022), so that
    // keeping it cannot happen by chance.
    chmod(target.c_str(), 0640);
    {
        SafeFileWriter out(target);
        ASSERT_TRUE(out.IsOpen());
        // rfind with position 0 matches only at the start, so this asks whether the path begins
        // with the folder, a dot and the target's name.
        EXPECT_EQ(out.TempPath().rfind(folder.File(".a.bin."), 0), 0u);
        EXPECT_TRUE(SafeFileWriter::IsTemporaryName(fs::path(out.TempPath()).filename()));
        ASSERT_TRUE(out.Write(kNew.data(), kNew.size()));
        EXPECT_EQ(ReadWholeFile(target), kOld); // nothing visible before the commit
        struct stat temp;
        ASSERT_EQ(stat(out.TempPath().c_str(), &temp), 0);
        EXPECT_EQ(temp.st_mode & 0777, 0640u); // never more open than the file it replaces
        ASSERT_TRUE(out.Commit());
    }
    EXPECT_EQ(ReadWholeFile(target), kNew);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"a.bin"});
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(SafeFileWriter, WithoutCommitTheOldFileStays) {
    TempFolder folder;
    const std::string target = folder.File("a.bin");
    WriteWholeFile(target, kOld);
    {
        SafeFileWriter out(target);
        // The write is complete but never committed, so the end of the block must discard it.
        out.Write(kNew.data(), kNew.size());
    }
    EXPECT_EQ(ReadWholeFile(target), kOld);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"a.bin"});
}

TEST(SafeFileWriter, FailedWriteKeepsTheOldFile) {
    TempFolder folder;
    const std::string target = folder.File("a.bin");
    WriteWholeFile(target, kOld);
    // 1 MiB against a limit of 4096 bytes, so the data cannot fit.
    std::vector<uint8_t> big(1 << 20, 0x5A);
    {
        SafeFileWriter out(target);
        ASSERT_TRUE(out.IsOpen());
        // Declared after the writer and so lifted before the writer's destructor runs.
        FileSizeLimit limit(4096);
        // The result is left unread on purpose of the check: whichever call notices the failure,
        // Commit must refuse.
        out.Write(big.data(), big.size());
        EXPECT_FALSE(out.Commit());
    }
    EXPECT_EQ(ReadWholeFile(target), kOld);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"a.bin"});
}

TEST(SafeFileWriter, LinkStaysALinkToTheReplacedFile) {
    TempFolder folder;
    const std::string real = folder.File("real.bin");
    const std::string link = folder.File("link.bin");
    WriteWholeFile(real, kOld);
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
    SafeFileWriter out(link);
    ASSERT_TRUE(out.Write(kNew.data(), kNew.size()));
    ASSERT_TRUE(out.Commit());
    struct stat st;
    // lstat looks at the link itself; stat would follow it and report the regular file in either
    // case.
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadWholeFile(real), kNew);
}

// A writer that could not open its temporary stays usable as an object: each later call answers
// false, so a caller may check only the last one.
TEST(SafeFileWriter, MissingFolderCannotBeOpened) {
    TempFolder folder;
    SafeFileWriter out(folder.File("no/such/file.bin"));
    EXPECT_FALSE(out.IsOpen());
    EXPECT_FALSE(out.Write(kNew.data(), kNew.size()));
    EXPECT_FALSE(out.Commit());
}

TEST(SafeFileWriter, NewFileGetsTheUsualPermissionsAndTheUmaskStays) {
    TempFolder folder;
    // umask can be read only by setting it, so the old value is taken here and put back at the
    // end.
    const mode_t saved = umask(022);
    for (mode_t mask : {mode_t(022), mode_t(077), mode_t(002)}) {
        umask(mask);
        // The mask is written in decimal, so 022 gives new18.bin. The names differ, so every round
        // creates a new file and does not inherit the mode of an earlier one.
        const std::string target = folder.File("new" + std::to_string(mask) + ".bin");
        SafeFileWriter out(target);
        ASSERT_TRUE(out.IsOpen());
        // Setting the mask to the value it should already have returns the current one without
        // changing anything.
        EXPECT_EQ(umask(mask), mask); // the writer left the process's umask alone
        ASSERT_TRUE(out.Write(kNew.data(), kNew.size()));
        ASSERT_TRUE(out.Commit());
        EXPECT_EQ(umask(mask), mask);
        struct stat st;
        ASSERT_EQ(stat(target.c_str(), &st), 0);
        // Mask 022 gives 0644, 077 gives 0600 and 002 gives 0664.
        EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask) << mask;
    }
    umask(saved);
}

// Sets access and modification time together, in whole seconds. The assertion inside leaves only
// this helper, not the test that called it.
void MakeOld(const std::string& path, int secondsAgo) {
    const timeval past = {time(nullptr) - secondsAgo, 0};
    const timeval times[2] = {past, past};
    ASSERT_EQ(utimes(path.c_str(), times), 0);
}

TEST(SafeFileWriter, StaleTemporariesOfATargetAreRemovedButLiveOnesStay) {
    TempFolder folder;
    const std::string target = folder.File("a.jpg");
    // A writer killed mid-way (its file and its library's own beside it), one of another
    // target, a picture whose name merely looks alike, and a writer still at work.
    const std::vector<std::string> dead = {".a.jpg.Qx3k9Z.tintwise-part",
                                           ".a.jpg.Qx3k9Z.tintwise-part.Ab12Cd"};
    // Another target, a name without the leading dot, and a random part of four characters where
    // six are needed. All are aged like the dead ones, so only their names can save them.
    const std::vector<std::string> kept = {".b.jpg.Qx3k9Z.tintwise-part", "a.jpg.Qx3k9Z.jpg",
                                           ".a.jpg.Qx3k.tintwise-part"};
    for (const std::string& name : dead)
        WriteWholeFile(folder.File(name), kOld), MakeOld(folder.File(name), 60);
    for (const std::string& name : kept)
        WriteWholeFile(folder.File(name), kOld), MakeOld(folder.File(name), 60);
    SafeFileWriter live(target);
    ASSERT_TRUE(live.IsOpen());
    ASSERT_TRUE(live.Write(kNew.data(), kNew.size()));
    // As old as the dead ones, so its age cannot be what keeps it: the writer that still holds it
    // must be.
    MakeOld(live.TempPath(), 60);
    // A temporary that is newer than the run belongs to a writer that has just begun.
    const std::string young = folder.File(".a.jpg.Zz9Zz9.tintwise-part");
    WriteWholeFile(young, kOld);

    // The limit lies 10 s back. Files aged by 60 s are older than that, while the one just written
    // is newer and stays. The answer is the number of files removed.
    EXPECT_EQ(SafeFileWriter::RemoveStaleTemporaries(target, time(nullptr) - 10), 2);
    std::vector<std::string> names = folder.Names();
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = kept;
    expected.push_back(fs::path(live.TempPath()).filename());
    expected.push_back(fs::path(young).filename());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    ASSERT_TRUE(live.Commit());
    EXPECT_EQ(ReadWholeFile(target), kNew);
}

// A temporary's name is a dot, a target name that is not empty, a dot, six letters or digits and
// the fixed ending. The cases break one part at a time: no leading dot, another ending, a dash
// among the six, and no target name.
TEST(SafeFileWriter, TemporaryNamesCannotBeTakenForPictures) {
    for (const auto& [name, temporary] :
         std::vector<std::pair<std::string, bool>>{{".a.jpg.Qx3k9Z.tintwise-part", true},
                                                   {". .Qx3k9Z.tintwise-part", true},
                                                   {"a.jpg.Qx3k9Z.tintwise-part", false},
                                                   {".a.jpg.Qx3k9Z.jpg", false},
                                                   {".a.jpg.Qx3-9Z.tintwise-part", false},
                                                   {".Qx3k9Z.tintwise-part", false}})
        EXPECT_EQ(SafeFileWriter::IsTemporaryName(name), temporary) << name;
}

} // namespace
