/*
 * Checks where the program finds its own folder and which folder it picks for its data. The choice
 * is beside the program when that is allowed, otherwise a folder under the user's configuration
 * folder, which is created on the way. ScopedEnv changes the environment for the fallback tests
 * and puts it back, so no setting leaks into a later test.
 */
#include "base/ProgramFolder.h"

#include "support/TempFolder.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
  public:
    // A null value unsets the variable. The old value is copied before the change, but the name is
    // kept as a pointer and must outlive the object.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) saved_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        // An empty saved_ means the variable did not exist before, which is not the same as
        // existing with empty text.
        if (saved_)
            setenv(name_, saved_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> saved_;
};

TEST(ProgramFolder, IsTheFolderOfTheRunningProgram) {
    const std::string bin = TestBinDir();
    std::string folder = ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(std::filesystem::equivalent(folder, bin));
}

TEST(ProgramFolder, DataFolderIsBesideTheProgramWhenWritable) {
    // The answer ends in a slash whether or not the program folder was given with one.
    EXPECT_EQ(DataFolderFor("/opt/tintwise/", true), "/opt/tintwise/");
    EXPECT_EQ(DataFolderFor("/opt/tintwise", true), "/opt/tintwise/");
}

TEST(ProgramFolder, AnInstalledCopyNeverTakesTheProgramsFiles) {
    // Also for root, who may write anywhere: the package's note decides.
    TempFolder folder;
    EXPECT_TRUE(ProgramFolderTakesFiles(folder.Path()));
    std::ofstream(folder.File("installed")) << "installed\n";
    EXPECT_FALSE(ProgramFolderTakesFiles(folder.Path()));
    EXPECT_FALSE(ProgramFolderTakesFiles(folder.File("missing")));
}

TEST(ProgramFolder, DataFolderFallsBackToTheUsersConfigurationFolder) {
    TempFolder home;
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", home.File("cfg").c_str());
        EXPECT_EQ(DataFolderFor("/usr/lib/tintwise/", false), home.File("cfg") + "/Tintwise/");
        EXPECT_TRUE(std::filesystem::is_directory(home.File("cfg/Tintwise")));
    }
    {
        // Without XDG_CONFIG_HOME (or with a relative one) it is ~/.config.
        ScopedEnv xdg("XDG_CONFIG_HOME", "relative");
        // Set after xdg and therefore restored before it; the two variables are independent, so
        // the order does no harm.
        ScopedEnv h("HOME", home.Path().c_str());
        EXPECT_EQ(DataFolderFor("/usr/lib/tintwise/", false), home.File(".config/Tintwise/"));
        EXPECT_TRUE(std::filesystem::is_directory(home.File(".config/Tintwise")));
    }
}

} // namespace
