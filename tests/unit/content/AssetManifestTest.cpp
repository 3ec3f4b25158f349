// Checks that every asset the game names is shipped: the list in assets/manifest.txt, the
// literal asset names in the game's sources, the sizes the layout rules rely on, and the
// particle and house-ad files that other files point to.
#include "ContentFiles.h"

#include <gtest/gtest.h>
#include <picojson.h>

#include <SDL.h>

#include <algorithm>
#include <regex>
#include <set>

namespace {

namespace fs = std::filesystem;
using content::assetsDir;

// Folders the game adds to the asset search paths; a bare file name may live in any of them.
const char* const kSearchPaths[] = {"", "sound/", "data/", "particle/"};

std::optional<std::string> resolve(const std::string& name) {
    for (const char* prefix : kSearchPaths) {
        if (fs::is_regular_file(assetsDir() / (prefix + name))) return prefix + name;
    }
    return std::nullopt;
}

class AssetManifest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SDL_Init(0); }
    static void TearDownTestSuite() { SDL_Quit(); }
};

TEST_F(AssetManifest, EveryListedAssetExistsAndImagesDecode) {
    auto paths = content::manifestPaths();
    ASSERT_GT(paths.size(), 90u) << "manifest.txt lost its entries";
    std::set<std::string> seen;
    for (const auto& path : paths) {
        EXPECT_TRUE(seen.insert(path).second) << "listed twice: " << path;
        auto full = assetsDir() / path;
        ASSERT_TRUE(fs::is_regular_file(full)) << path;
        EXPECT_GT(fs::file_size(full), 0u) << path;
        auto ext = full.extension().string();
        if (ext == ".png" || ext == ".jpg") {
            EXPECT_TRUE(content::imageSize(full)) << path;
        }
    }
}

TEST_F(AssetManifest, EveryAssetNamedInTheGameSourcesIsShippedAndListed) {
    auto listed = content::manifestPaths();
    std::set<std::string> manifest(listed.begin(), listed.end());
    // A whole asset name as a string literal: folders, then a file name that starts with a letter
    // or digit (fragments such as "_off.png" that code joins to a base name are skipped).
    const std::regex literal(
        R"re("((?:[A-Za-z0-9_-]+/)*[A-Za-z0-9][A-Za-z0-9_.-]*\.(png|jpg|mp3|plist|ttf|json))")re");
    fs::path classes = fs::path(VELVANE_SOURCE_DIR) / "Classes";
    ASSERT_TRUE(fs::is_directory(classes));
    for (const auto& entry : fs::recursive_directory_iterator(classes)) {
        auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        auto text = content::readFile(entry.path()).value_or("");
        for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
            std::string name = (*it)[1];
            auto found = resolve(name);
            ASSERT_TRUE(found) << entry.path() << " names " << name << ", which is not shipped";
            EXPECT_TRUE(manifest.count(*found)) << *found << " is missing from manifest.txt";
        }
    }
}

struct SizeRule {
    const char* path;
    int w, h;
};

// Images whose size the screen layouts depend on: full-screen pictures match the 640 x 1136
// design area, paired button images match each other, and list rows share one height.
const SizeRule kSizes[] = {
    {"image/top/title.png", 640, 1136},
    {"image/top/bg.png", 640, 1136},
    {"image/play/bg.jpg", 640, 1136},
    {"image/result/clear/clear_bg.png", 640, 1136},
    {"image/result/miss/miss_bg.png", 640, 1136},
    {"image/play/alpha_bg.png", 640, 1136},
    {"image/housead/housead.png", 600, 400},
};

TEST_F(AssetManifest, LayoutCriticalImagesHaveTheirSizes) {
    for (const auto& rule : kSizes) {
        auto size = content::imageSize(assetsDir() / rule.path);
        ASSERT_TRUE(size) << rule.path;
        EXPECT_EQ(size->w, rule.w) << rule.path;
        EXPECT_EQ(size->h, rule.h) << rule.path;
    }
    auto open = content::imageSize(assetsDir() / "image/stage/stage_open.png");
    auto closed = content::imageSize(assetsDir() / "image/stage/stage_close.png");
    ASSERT_TRUE(open && closed);
    EXPECT_EQ(open->h, closed->h);
}

TEST_F(AssetManifest, ButtonPairsMatchInSize) {
    for (const auto& path : content::manifestPaths()) {
        const std::string off = "_off.png";
        if (path.size() < off.size() || path.compare(path.size() - off.size(), off.size(), off))
            continue;
        std::string on = path.substr(0, path.size() - off.size()) + "_on.png";
        auto a = content::imageSize(assetsDir() / path), b = content::imageSize(assetsDir() / on);
        ASSERT_TRUE(a) << path;
        ASSERT_TRUE(b) << on << " (pressed image of " << path << ")";
        EXPECT_EQ(a->w, b->w) << on;
        EXPECT_EQ(a->h, b->h) << on;
    }
}

// The play screen stacks answer button, illustration and header into 1136 units: the answer
// button's bottom edge 110 up, the illustration 10 above it, the header flush with the top.
TEST_F(AssetManifest, PlayScreenColumnFitsTheDesignHeight) {
    auto button = content::imageSize(assetsDir() / "image/play/btn_answer_off.png");
    auto header = content::imageSize(assetsDir() / "image/play/header_bg.png");
    ASSERT_TRUE(button && header);
    EXPECT_LE(110 + button->h + 10 + 800 + header->h, 1136);
}

TEST_F(AssetManifest, ParticleNamesItsTextureAndCarriesItsSettings) {
    auto plist = content::readFile(assetsDir() / "particle/seikai_texture.plist").value_or("");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        plist, m, std::regex(R"(<key>textureFileName</key>\s*<string>([^<]+)</string>)")));
    EXPECT_TRUE(content::imageSize(assetsDir() / "particle" / m[1].str())) << m[1];
    for (const char* key : {"maxParticles", "duration", "particleLifespan", "angleVariance",
                            "speed", "startParticleSize", "finishParticleSize", "startColorRed",
                            "finishColorAlpha", "emissionRate"}) {
        std::regex entry(std::string("<key>") + key + R"(</key>\s*<real>-?[0-9.]+</real>)");
        EXPECT_TRUE(std::regex_search(plist, entry)) << key;
    }
}

TEST_F(AssetManifest, HouseAdNamesItsImageAndTexts) {
    picojson::value ad;
    auto text = content::readFile(assetsDir() / "image/housead/housead.json").value_or("");
    ASSERT_TRUE(picojson::parse(ad, text).empty());
    ASSERT_TRUE(ad.is<picojson::object>());
    for (const char* key : {"image", "label", "text"}) {
        ASSERT_TRUE(ad.contains(key) && ad.get(key).is<std::string>()) << key;
        EXPECT_FALSE(ad.get(key).get<std::string>().empty()) << key;
    }
    EXPECT_TRUE(content::imageSize(assetsDir() / ad.get("image").get<std::string>()));
}

} // namespace
