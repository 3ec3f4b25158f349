#include "engine/platform/Files.h"

#include "support/TempFolder.h"
#include "engine/platform/Log.h"

#include <gtest/gtest.h>

#include <filesystem>

using engine::Files;

namespace {

// Restores the shared instance's settings after each test.
class FilesTest : public testing::Test {
protected:
    void SetUp() override {
        files.setAssetRoot(assets.path());
        files.clearSearchPaths();
    }
    void TearDown() override {
        files.setAssetRoot(".");
        files.clearSearchPaths();
        files.setWritablePath("");
    }

    Files& files = Files::getInstance();
    test::TempFolder assets;
};

} // namespace

TEST_F(FilesTest, SearchPathsAreTriedInOrderThenTheRoot) {
    test::TempFolder elsewhere;
    const std::string aX = assets.write("a/x.txt", "a");
    const std::string bX = assets.write("b/x.txt", "b");
    const std::string bY = assets.write("b/y.txt", "b");
    const std::string rootZ = assets.write("z.txt", "root");
    const std::string rootX = assets.write("x.txt", "root");
    const std::string otherW = elsewhere.write("w.txt", "w");
    assets.write("a/sub/v.txt", "v");
    files.addSearchPath("a");
    files.addSearchPath("b/");
    files.addSearchPath(elsewhere.path());

    struct Case {
        std::string name, expected;
    };
    const Case cases[] = {
        {"x.txt", aX},     // the first search path wins over later ones and the root
        {"y.txt", bY},     // a trailing slash on a search path changes nothing
        {"z.txt", rootZ},  // the root comes after every search path
        {"w.txt", otherW}, // an absolute search path is not joined to the root
        {"sub/v.txt", assets / "a/sub/v.txt"},
        {bX, bX}, // a full path is taken as it is
        {"missing.txt", ""},
        {"sub", ""}, // folders are not files
        {"", ""},
        {assets / "none.txt", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string full = files.fullPathForFilename(c.name);
        EXPECT_EQ(full, c.expected);
        EXPECT_EQ(files.isFileExist(c.name), !c.expected.empty());
        if (!full.empty()) {
            EXPECT_TRUE(std::filesystem::path(full).is_absolute());
            EXPECT_EQ(files.fullPathForFilename(full), full); // a full path finds itself
        }
    }

    files.clearSearchPaths();
    files.addSearchPath("b");
    files.addSearchPath("a");
    EXPECT_EQ(files.fullPathForFilename("x.txt"), bX);
}

TEST_F(FilesTest, RelativeRootGivesAbsoluteFullPaths) {
    const std::string file = assets.write("img/p.png", "png");
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(assets.path());
    files.setAssetRoot("img");
    const std::string full = files.fullPathForFilename("p.png");
    std::filesystem::current_path(cwd);
    EXPECT_EQ(full, file);
}

TEST_F(FilesTest, GetContentsReadsWholeFilesUpToTheCap) {
    const std::string bytes("a\0b\r\n\xff", 6);
    assets.write("small.bin", bytes);
    // Larger than the reader's buffer, so the pieces must join up exactly.
    std::string big(200001, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7);
    assets.write("big.bin", big);

    EXPECT_EQ(files.getContents("small.bin"), bytes);
    EXPECT_EQ(files.getContents("small.bin", 6), bytes);
    EXPECT_EQ(files.getContents("big.bin", big.size()), big);
    EXPECT_EQ(files.getContents("missing.bin"), std::nullopt);
    assets.write("empty.txt", "");
    EXPECT_EQ(files.getContents("empty.txt"), std::string());

    engine::LogCapture log;
    EXPECT_EQ(files.getContents("small.bin", 5), std::nullopt);
    EXPECT_EQ(files.getContents("big.bin", big.size() - 1), std::nullopt);
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(log.contains("big.bin"));
}

TEST_F(FilesTest, WritablePathIsCreatedAndEndsWithASlash) {
    const std::string folder = assets / "data/deeper";
    files.setWritablePath(folder);
    EXPECT_EQ(files.getWritablePath(), folder + "/");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

// The default data folder, from the environment (getWritablePath uses the process's own).
TEST_F(FilesTest, DefaultWritablePathFollowsTheXdgRulesThenTheHomeFolder) {
    const struct {
        const char* xdg;
        const char* home;
        const char* folder; ///< null: the account's home folder + /.local/share/velvane
    } cases[] = {
        {"/x", "/h", "/x/velvane"},
        {"", "/h", "/h/.local/share/velvane"},
        {"relative/data", "/h", "/h/.local/share/velvane"}, // XDG says: ignore relative values
        {nullptr, "/h", "/h/.local/share/velvane"},
        {nullptr, "", nullptr},
        {nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        auto environment = [&c](const char* name) -> const char* {
            return std::string(name) == "XDG_DATA_HOME" ? c.xdg
                   : std::string(name) == "HOME"        ? c.home
                                                        : nullptr;
        };
        const std::string folder = Files::defaultWritablePath(environment);
        SCOPED_TRACE(folder);
        if (c.folder) {
            EXPECT_EQ(folder, c.folder);
        } else {
            // Without HOME: the account's home folder, never the working folder.
            EXPECT_TRUE(std::filesystem::path(folder).is_absolute());
            EXPECT_EQ(std::filesystem::path(folder).filename(), "velvane");
            EXPECT_NE(folder.find("/.local/share/velvane"), std::string::npos);
        }
    }
}
