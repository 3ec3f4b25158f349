// The native-ad node and GameManager's caches, over a kit that records what it is asked and
// answers loads when the test says so; then the desktop stand-in kit end to end.
#include "menus/MenuFixture.h"

#include "Data/GameManager.h"
#include "Platform/NendAd.h"
#include "Scenes/StageSelect.h"

#include "host/standin/NativeAdKitStandIn.h"

#include "engine/platform/Log.h"
#include "engine/platform/NativeAdKit.h"
#include "engine/render/Label.h"

namespace test {
namespace {

using engine::Vec2;

const char* const kKey = "0123456789abcdef0123456789abcdef01234567";
const char* const kOtherKey = "fedcba9876543210fedcba9876543210fedcba98";

/// A kit that records clients, loads and renders; loads end when the test calls finishLoads.
class RecordingKit : public engine::NativeAdKit {
public:
    // Stands in for one ad client: loadAd only counts and queues the callback, so a load stays
    // open until finishLoads answers it.
    struct Client : engine::NativeAdClient {
        std::string apiKey, spotId;
        // Starts at -1 so that a recorded 0 proves the option was really passed.
        int option = -1;
        int loads = 0;
        std::vector<engine::Node*> rendered;
        std::vector<LoadCallback> pending;
        void loadAd(LoadCallback callback) override {
            ++loads;
            pending.push_back(std::move(callback));
        }
        void renderAdViews(engine::Node* node, const engine::NativeAdBinder* binder) override {
            rendered.push_back(node);
            // Copied, so the test can read the names after the call, whatever becomes of the
            // caller's binder.
            lastBinder = *binder;
        }
        engine::NativeAdBinder lastBinder;
    };

    std::unique_ptr<engine::NativeAdClient>
    createClient(const std::string& apiKey, const std::string& spotId, int option) override {
        auto client = std::make_unique<Client>();
        client->apiKey = apiKey;
        client->spotId = spotId;
        client->option = option;
        // The caller receives ownership; this raw pointer is valid only while the caller keeps the
        // client alive.
        clients.push_back(client.get());
        return client;
    }
    void setLogLevel(int level) override {
        NativeAdKit::setLogLevel(level);
        levels.push_back(level);
    }
    void finishLoads(int code) {
        for (Client* c : clients) {
            // The queue is moved out before any callback runs. A callback that asks for another
            // load then appends to the emptied member, not to the list being walked, and that load
            // waits for the next finishLoads.
            auto pending = std::move(c->pending);
            for (auto& callback : pending)
                callback(code, code == 200 ? "" : "failed");
        }
    }

    std::vector<Client*> clients; ///< owned by GameManager's cache
    std::vector<int> levels;
};

class NendAdTest : public MenuFixture {
protected:
    // Installs the recording kit after the base set-up, so it is the one in place when a test asks
    // for its first ad.
    void SetUp() override {
        MenuFixture::SetUp();
        auto recording = std::make_unique<RecordingKit>();
        // Taken before the move: afterwards the installed kit belongs to the engine and the
        // unique_ptr here is null.
        kit = recording.get();
        engine::NativeAdKit::install(std::move(recording));
    }
    GameManager* game() const { return Singleton<GameManager>::getInstance(); }
    RecordingKit* kit = nullptr;
};

// Checks the node's layout first, then the request, then the answer. The children are found by
// position here (image, PR label, short text), but the binder refers to them by name, so both the
// order and the names must hold.
TEST_F(NendAdTest, BuildsThreeNamedChildrenAndAsksForOneLoad) {
    NendAd* ad = game()->getNendAd(kKey, "123456", 0);
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(ad->getContentSize(), engine::Size(600, 400));
    EXPECT_EQ(ad->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_TRUE(ad->isAnchorAffectingPosition());
    ASSERT_EQ(ad->getChildrenCount(), 3u);

    auto* image = dynamic_cast<engine::NativeAdSprite*>(ad->getChildren()[0]);
    auto* pr = dynamic_cast<engine::NativeAdLabel*>(ad->getChildren()[1]);
    auto* text = dynamic_cast<engine::NativeAdLabel*>(ad->getChildren()[2]);
    ASSERT_TRUE(image && pr && text);
    EXPECT_EQ(image->getName(), "NendNativeAdImageSprite0");
    EXPECT_EQ(image->getContentSize(), engine::Size(600, 400));
    EXPECT_EQ(image->getPosition(), Vec2(300, 200));
    using H = engine::TextHAlign;
    using V = engine::TextVAlign;
    struct Case {
        engine::NativeAdLabel* label;
        const char* name;
        engine::Size size;
        Vec2 at;
        H horizontal;
        V vertical;
    };
    // Taken as centres, the positions put the PR label in the top strip, y 300 to 400 of 400,
    // while the short text covers the whole node and sits at its bottom edge.
    for (const Case& c :
         {Case{pr, "NendNativeAdPrLabel0", {600, 100}, {300, 350}, H::Left, V::Top},
          Case{text, "NendNativeAdShortTextLabel0", {600, 400}, {300, 200}, H::Left, V::Bottom}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.label->getName(), c.name);
        EXPECT_EQ(c.label->getHorizontalAlignment(), c.horizontal);
        EXPECT_EQ(c.label->getVerticalAlignment(), c.vertical);
        EXPECT_EQ(c.label->getContentSize(), c.size);
        EXPECT_EQ(c.label->getPosition(), c.at);
        EXPECT_EQ(c.label->getTextColor(), engine::Color3B::BLACK);
        EXPECT_FLOAT_EQ(c.label->getSystemFontSize(), 48);
    }
    // The whole list is compared, so a second call setting the level would fail as well as a wrong
    // value.
    EXPECT_EQ(kit->levels, std::vector<int>{1});

    ASSERT_EQ(kit->clients.size(), 1u);
    RecordingKit::Client* client = kit->clients[0];
    EXPECT_EQ(ad->nendClient, client);
    EXPECT_EQ(client->apiKey, kKey);
    EXPECT_EQ(client->spotId, "123456");
    EXPECT_EQ(client->option, 0);
    EXPECT_EQ(client->loads, 1);

    // Up to here the load was only asked for. Code 200 makes it succeed, and the node itself must
    // then be handed to the client for rendering, once.
    kit->finishLoads(200);
    ASSERT_EQ(client->rendered, std::vector<engine::Node*>{ad});
    EXPECT_EQ(client->lastBinder.getAdImageName(), "NendNativeAdImageSprite0");
    EXPECT_EQ(client->lastBinder.getPrTextName(), "NendNativeAdPrLabel0");
    EXPECT_EQ(client->lastBinder.getShortTextName(), "NendNativeAdShortTextLabel0");
}

TEST_F(NendAdTest, TheSameIndexGivesTheSameNodeWithOneLoad) {
    NendAd* first = game()->getNendAd(kKey, "123456", 0);
    NendAd* again = game()->getNendAd(kKey, "123456", 0);
    EXPECT_EQ(first, again);
    // Stops the test before clients[0] is read from a list that might be empty.
    ASSERT_EQ(kit->clients.size(), 1u);
    EXPECT_EQ(kit->clients[0]->loads, 1);
}

// Asking for index 2 first creates three nodes at once. Their children all carry the suffix 2, the
// index asked for, not each node's own place in the list.
TEST_F(NendAdTest, AHigherIndexFillsTheGapWithNodesOfThatNumber) {
    NendAd* third = game()->getNendAd(kKey, "123456", 2);
    // A reference to the live cache, so the last check compares against the nodes it holds at that
    // moment.
    const auto& ads = game()->nendAds[kKey];
    ASSERT_EQ(ads.size(), 3u);
    EXPECT_EQ(ads[2], third);
    for (NendAd* ad : ads) {
        ASSERT_NE(ad, nullptr);
        EXPECT_EQ(ad->getChildren()[0]->getName(), "NendNativeAdImageSprite2");
    }
    EXPECT_EQ(kit->clients.size(), 1u) << "one client per key";
    // One load for each of the three nodes, all on the single client of this key.
    EXPECT_EQ(kit->clients[0]->loads, 3);
    EXPECT_EQ(game()->getNendAd(kKey, "123456", 1), ads[1]);
}

// The spot id plays no part in the lookup: the second call gets the first client although its id
// differs, and only the other key makes a new one.
TEST_F(NendAdTest, ClientsAreCachedByApiKeyAlone) {
    engine::NativeAdClient* a = game()->getNendclient(kKey, "111111");
    engine::NativeAdClient* b = game()->getNendclient(kKey, "222222");
    engine::NativeAdClient* other = game()->getNendclient(kOtherKey, "222222");
    EXPECT_EQ(a, b);
    EXPECT_NE(a, other);
    ASSERT_EQ(kit->clients.size(), 2u);
    EXPECT_EQ(kit->clients[0]->spotId, "111111") << "the first spot id made the client";
}

TEST_F(NendAdTest, AFailedLoadLeavesTheNodeEmptyForTheRun) {
    NendAd* ad = game()->getNendAd(kKey, "123456", 0);
    kit->finishLoads(500);
    // Ten frames give a retry the chance to show up before the load count is checked.
    step(10);
    EXPECT_TRUE(kit->clients[0]->rendered.empty());
    EXPECT_EQ(kit->clients[0]->loads, 1) << "no retry";
    auto* text = dynamic_cast<engine::NativeAdLabel*>(ad->getChildren()[2]);
    EXPECT_EQ(text->getText(), "");
    EXPECT_EQ(ad->getChildren()[0]->getImagePath(), "");
}

class NendAdStandInTest : public MenuFixture {};

TEST_F(NendAdStandInTest, TheHouseAdIsRenderedIntoTheNamedChildrenWithoutLoggingTheKey) {
    auto standIn = std::make_unique<NativeAdKitStandIn>();
    NativeAdKitStandIn* kit = standIn.get();
    engine::NativeAdKit::install(std::move(standIn));
    // The expected texts and image come from the asset itself, so a changed house ad needs no
    // change in this test.
    const auto expected = NativeAdKitStandIn::readHouseAd("image/housead/housead.json");
    ASSERT_TRUE(expected.has_value()) << "the house ad among the assets";

    // Capturing starts before the ad is requested, so lines logged while the client is made and
    // the load runs are searched too.
    engine::LogCapture log;
    NendAd* ad = Singleton<GameManager>::getInstance()->getNendAd(kKey, "123456", 0);
    ASSERT_NE(ad, nullptr);
    auto* image = dynamic_cast<engine::NativeAdSprite*>(ad->getChildren()[0]);
    auto* pr = dynamic_cast<engine::NativeAdLabel*>(ad->getChildren()[1]);
    auto* text = dynamic_cast<engine::NativeAdLabel*>(ad->getChildren()[2]);
    ASSERT_TRUE(image && pr && text);
    EXPECT_EQ(text->getText(), "") << "nothing before a later frame";
    // The answer arrives in a later frame, so the children are filled only after stepping.
    step(3);
    EXPECT_EQ(kit->loadCount(), 1);
    EXPECT_EQ(kit->renderCount(), 1);
    EXPECT_EQ(image->getImagePath(), expected->image);
    EXPECT_EQ(image->getContentSize(), engine::Size(600, 400)) << "the image fills the frame";
    EXPECT_EQ(pr->getText(), expected->label);
    EXPECT_EQ(text->getText(), expected->text);
    ASSERT_NE(text->getLabel(), nullptr);
    EXPECT_EQ(text->getLabel()->getColor(), engine::Color3B::BLACK);
    // Both texts keep clear of their boxes' edges (the label's box is centred in the node's).
    for (const engine::NativeAdLabel* label : {pr, text}) {
        ASSERT_NE(label->getLabel(), nullptr);
        const engine::Rect box = label->getLabel()->getBoundingBox();
        const engine::Size outer = label->getContentSize();
        const float m = engine::NativeAdLabel::kMargin;
        EXPECT_GT(m, 0);
        // The box starts one margin in and loses two in each direction: with a margin of 10, a 600
        // by 100 label would hold a box of 580 by 80.
        EXPECT_EQ(box, engine::Rect(m, m, outer.width - 2 * m, outer.height - 2 * m))
            << label->getText();
    }
    for (const auto& line : log.lines())
        EXPECT_EQ(line.find(kKey), std::string::npos) << line;
}

TEST_F(NendAdStandInTest, HouseAdDescriptionsThatAreNotUsableAreRefused) {
    const std::string folder = tempDir.string();
    struct Case {
        const char* name;
        std::string text;
        bool usable;
    };
    // Only the first case has all three fields as strings in one object with nothing after it. The
    // nested case has 5000 brackets each way and must come back as a refusal, not exhaust the
    // stack.
    const Case cases[] = {
        {"complete", R"({"image":"a.png","label":"PR","text":"t"})", true},
        {"missing text", R"({"image":"a.png","label":"PR"})", false},
        {"text not a string", R"({"image":"a.png","label":"PR","text":3})", false},
        {"not an object", R"(["a.png","PR","t"])", false},
        {"trailing garbage", R"({"image":"a.png","label":"PR","text":"t"} x)", false},
        {"not JSON", "{", false},
        {"deeply nested", std::string(5000, '[') + std::string(5000, ']'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder + "/housead.json";
        // Every case reuses one path; "wb" empties the file first, so nothing of a longer earlier
        // case remains.
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(c.text.data(), 1, c.text.size(), f);
        std::fclose(f);
        EXPECT_EQ(NativeAdKitStandIn::readHouseAd(path).has_value(), c.usable);
    }
    // A file that does not exist gives the same empty result as a malformed one.
    EXPECT_FALSE(NativeAdKitStandIn::readHouseAd(folder + "/absent.json").has_value());
}

TEST_F(NendAdStandInTest, TheStageSelectScreenShowsTheHouseAd) {
    // The kit and the catalogue are both in place before the launch, so the screen finds them when
    // it is built.
    engine::NativeAdKit::install(std::make_unique<NativeAdKitStandIn>());
    storeCatalogue(catalogue({3, 3}));
    launchToStageSelect();
    step(3);
    NendAd* ad = stageSelect()->nativeAd;
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(ad->getChildren()[0]->getImagePath(), "image/housead/housead.png");
    shot("stage_list_with_ad");
}

} // namespace
} // namespace test
