// Where a program finds the assets from its own folder: an installed prefix's share/velvane
// first, then the build tree's `assets` beside the program; never the working folder.
#include "engine/platform/AssetLocation.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(AssetLocationTest, InstalledPrefixFirstThenTheBuildTreeThenNothing) {
    const struct {
        const char* name;
        bool installed, buildTree;
        const char* found; ///< relative to the temporary folder; empty: nothing found
    } cases[] = {
        {"installed", true, false, "share/velvane"},
        {"build tree", false, true, "bin/assets"},
        {"both", true, true, "share/velvane"},
        {"neither", false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder prefix;
        fs::create_directories(prefix / "bin");
        if (c.installed) fs::create_directories(prefix / "share/velvane");
        if (c.buildTree) fs::create_directories(prefix / "bin/assets");
        // A file of that name is not an asset folder.
        if (!c.installed) prefix.write("share/velvane", "not a folder");
        const std::string found = engine::findAssetFolder(prefix / "bin/");
        EXPECT_EQ(found, *c.found ? prefix / c.found : std::string());
    }
    EXPECT_TRUE(engine::assetFolderCandidates("").empty());
    EXPECT_EQ(engine::findAssetFolder(""), "");
}

TEST(AssetLocationTest, TheProgramFolderIsAbsoluteWhateverTheWorkingFolder) {
    const std::string folder = engine::programFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(fs::path(folder).is_absolute());
    EXPECT_TRUE(fs::is_directory(folder));
}

} // namespace
