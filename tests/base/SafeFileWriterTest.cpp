/*
 * Checks that a file is replaced whole or not at all: the bytes go to a temporary beside the
 * target and reach the target's name only through Commit. The tests that commit nothing, or fail
 * to, close an inner scope first, so the writer's destructor has run before the old content and
 * the folder listing are compared.
 */
#include "base/SafeFileWriter.h"

#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::vector<uint8_t> kOld = {'o', 'l', 'd'};
const std::vector<uint8_t> kNew = {'n', 'e', 'w', '!'};

TEST(SafeFileWriter, CommitReplacesTheFileAndLeavesNoTemporary) {
    TempFolder folder;
    const std::string target = folder.File("a.bin");
    WriteWholeFile(target, kOld);
    // Under a umask of 022 a fresh file would get 0644, so finding 0640 later shows that the mode
    // came from the old file.
    chmod(target.c_str(), 0640);
    {
        SafeFileWriter out(target);
        ASSERT_TRUE(out.IsOpen());
        // rfind from position 0 is a prefix test: the temporary sits in the target's own folder.
        EXPECT_EQ(out.TempPath().rfind(target + ".tmp-", 0), 0u);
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
        out.Write(kNew.data(), kNew.size());
    }
    EXPECT_EQ(ReadWholeFile(target), kOld);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"a.bin"});
}

TEST(SafeFileWriter, FailedWriteKeepsTheOldFile) {
    TempFolder folder;
    const std::string target = folder.File("a.bin");
    WriteWholeFile(target, kOld);
    std::vector<uint8_t> big(1 << 20, 0x5A);
    {
        SafeFileWriter out(target);
        ASSERT_TRUE(out.IsOpen());
        // Declared after the writer, so the limit is lifted before the writer's destructor runs.
        // The result of Write is left open; what counts is that Commit reports the failure.
        FileSizeLimit limit(4096);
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
    // lstat looks at the link itself, where stat would follow it and report a regular file.
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadWholeFile(real), kNew);
}

TEST(SafeFileWriter, MissingFolderCannotBeOpened) {
    TempFolder folder;
    SafeFileWriter out(folder.File("no/such/file.bin"));
    EXPECT_FALSE(out.IsOpen());
    EXPECT_FALSE(out.Write(kNew.data(), kNew.size()));
    EXPECT_FALSE(out.Commit());
}

TEST(SafeFileWriter, NewFileGetsTheUsualPermissionsAndTheUmaskStays) {
    TempFolder folder;
    // umask can only be read by setting it, so the checks below set the same mask again and
    // compare the returned one.
    const mode_t saved = umask(022);
    for (mode_t mask : {mode_t(022), mode_t(077), mode_t(002)}) {
        umask(mask);
        // A new name each turn, since an existing file would hand on its own mode.
        const std::string target = folder.File("new" + std::to_string(mask) + ".bin");
        SafeFileWriter out(target);
        ASSERT_TRUE(out.IsOpen());
        EXPECT_EQ(umask(mask), mask); // the writer left the process's umask alone
        ASSERT_TRUE(out.Write(kNew.data(), kNew.size()));
        ASSERT_TRUE(out.Commit());
        EXPECT_EQ(umask(mask), mask);
        struct stat st;
        ASSERT_EQ(stat(target.c_str(), &st), 0);
        // 022 gives 0644, 077 gives 0600 and 002 gives 0664.
        EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask) << mask;
    }
    umask(saved);
}

} // namespace
