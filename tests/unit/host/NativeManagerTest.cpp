// NativeManager over an in-process bridge: the exact call table, the share callback rule and
// the four host callbacks turning into custom events.
#include "support/HostCallTable.h"

#include "Platform/NativeManager.h"
#include "Play/ConfirmAnswer.h"
#include "engine/core/Director.h"
#include "engine/platform/HostBridge.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::HostArg;
using Args = std::vector<HostArg>;
using Place = NativeManager::RectanglePlace;

// One call as the host sees it. The tests use it both for what was recorded and for what is
// expected.
struct Received {
    std::string method, signature;
    Args args;
};

/// Every method of the call table, each recording what it receives.
std::vector<Received>* installRecordingHost() {
    // Static, so the handlers can reach it without a capture and the returned pointer stays valid.
    // There is one list for all tests, and each installation empties it.
    static std::vector<Received> received;
    received.clear();
    auto bridge = std::make_unique<engine::TableHostBridge>();
    for (const auto& row : test::kHostCallTable) {
        std::string method = row.first, signature = row.second;
        // The handler owns copies of the name and signature, since it runs long after the loop has
        // moved on. The signature it records is the one from the table, captured here, not one
        // handed over with the call.
        bridge->define(method, signature, [method, signature](const Args& args) {
            received.push_back({method, signature, args});
        });
    }
    engine::HostBridge::install(std::move(bridge));
    return &received;
}

// Each test starts with an empty recording host. Afterwards a bridge without methods takes its
// place and the Director is destroyed, because its dispatcher and scheduler may hold lambdas that
// refer to a finished test's variables.
class NativeManagerTest : public ::testing::Test {
protected:
    void SetUp() override { received_ = installRecordingHost(); }
    void TearDown() override {
        engine::HostBridge::install(std::make_unique<engine::TableHostBridge>());
        engine::Director::destroyInstance();
    }
    std::vector<Received>* received_ = nullptr;
};

TEST_F(NativeManagerTest, EveryOperationCallsItsHostMethodWithSignatureAndArguments) {
    const std::string s1 = "(Ljava/lang/String;)V";
    const std::string s2 = "(Ljava/lang/String;Ljava/lang/String;)V";
    const std::string s3 = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
    // Each row pairs an operation with the single call it must cause. Places travel as numbers:
    // Hint 0, Trap 1, Result 3, Config 4. The height 380 * 1920 / 1136, about 642.25, is written
    // the same way on both sides so that the floats match exactly. The callback of shareTwitter is
    // not among the host's arguments.
    const struct {
        std::function<void()> operation;
        Received expected;
    } cases[] = {
        {[] { NativeManager::setupRectangle(5); }, {"setupRectangle", "(I)V", {5}}},
        {[] { NativeManager::showRectangle(Place::Result, 20.0f); },
         {"showRectangle", "(IF)V", {3, 20.0f}}},
        {[] { NativeManager::showRectangle(Place::Trap, 380.0f * 1920 / 1136); },
         {"showRectangle", "(IF)V", {1, 380.0f * 1920 / 1136}}},
        {[] { NativeManager::hideRectangle(Place::Config); }, {"hideRectangle", "(I)V", {4}}},
        {[] { NativeManager::hideRectangle(Place::Hint); }, {"hideRectangle", "(I)V", {0}}},
        {[] { NativeManager::shareTwitter("答えが分からない😀", "/tmp/a.png", nullptr); },
         {"shareTwitter", s2, {std::string("答えが分からない😀"), std::string("/tmp/a.png")}}},
        {[] { NativeManager::openURL("https://apps.example.com/x"); },
         {"openURL", s1, {std::string("https://apps.example.com/x")}}},
        {[] { NativeManager::showAdstir(); }, {"showAdstir", "()V", {}}},
        {[] { NativeManager::confirmMessage("見ますか？", "はい", "いいえ"); },
         {"confirmMessage",
          s3,
          {std::string("見ますか？"), std::string("はい"), std::string("いいえ")}}},
        {[] { NativeManager::sendScreen("トップ"); }, {"sendScreen", s1, {std::string("トップ")}}},
        {[] { NativeManager::sendEvent("a", "b", "c"); },
         {"sendEvent", s3, {std::string("a"), std::string("b"), std::string("c")}}},
        {[] { NativeManager::showInterstitial(); }, {"showInterstitial", "()V", {}}},
        {[] { NativeManager::showAdSilicon(); }, {"showAdSilicon", "()V", {}}},
    };
    for (const auto& c : cases) {
        // Emptied per row, so the size check below catches an operation that calls nothing as well
        // as one that calls twice. It also has to pass before front() may be used.
        received_->clear();
        c.operation();
        ASSERT_EQ(received_->size(), 1u) << c.expected.method;
        const Received& got = received_->front();
        EXPECT_EQ(got.method, c.expected.method);
        EXPECT_EQ(got.signature, c.expected.signature) << c.expected.method;
        EXPECT_EQ(got.args, c.expected.args) << c.expected.method;
    }
}

// The callback does not depend on the host: it is queued for the main thread and runs in the next
// frame, whether or not the host has a share method.
TEST_F(NativeManagerTest, ShareCallbackRunsOnceOnALaterFrameWithOrWithoutTheHostMethod) {
    // The order matters: the first pass uses the recording host from SetUp, the second replaces it
    // with a bridge that has no methods.
    for (bool hostHasMethod : {true, false}) {
        if (!hostHasMethod)
            engine::HostBridge::install(std::make_unique<engine::TableHostBridge>());
        // A new Director for each pass, so the pending count starts from zero.
        engine::Director::destroyInstance();
        auto* director = engine::Director::getInstance();
        received_->clear();
        int runs = 0;
        NativeManager::shareTwitter("text", "", [&runs] { ++runs; });
        EXPECT_EQ(received_->size(), hostHasMethod ? 1u : 0u);
        EXPECT_EQ(runs, 0) << "not before the next frame (host has method: " << hostHasMethod
                           << ")";
        // The callback is the one thing waiting, and the next mainLoop call takes it off the
        // queue.
        EXPECT_EQ(director->getScheduler().pendingMainThreadCount(), 1u);
        director->mainLoop(1.0f / 60);
        EXPECT_EQ(runs, 1);
        // Two more frames show that the callback was removed after running and not merely run.
        director->mainLoop(1.0f / 60);
        director->mainLoop(1.0f / 60);
        EXPECT_EQ(runs, 1) << "exactly once (host has method: " << hostHasMethod << ")";
    }
}

// Calling an empty std::function throws, so an empty callback must not be queued at all.
TEST_F(NativeManagerTest, ShareWithAnEmptyCallbackPostsNothing) {
    auto* director = engine::Director::getInstance();
    NativeManager::shareTwitter("text", "", std::function<void()>());
    EXPECT_EQ(director->getScheduler().pendingMainThreadCount(), 0u);
    ASSERT_EQ(received_->size(), 1u) << "the share itself still reaches the host";
    EXPECT_EQ(received_->front().method, "shareTwitter");
}

TEST_F(NativeManagerTest, EachHostCallbackDispatchesItsEventAtOnce) {
    auto& dispatcher = engine::Director::getInstance()->getEventDispatcher();
    std::vector<std::string> heard;
    for (const auto& [callback, event] : test::kHostCallbackEvents) {
        // Listens to all the events at the same time, so a callback that raised a wrong or
        // additional event would show up in `heard`.
        dispatcher.addCustomListener(event, [&heard](engine::CustomEvent* raised) {
            EXPECT_EQ(raised->getUserData(), nullptr) << "events carry no data";
            heard.push_back(raised->getEventName());
        });
    }
    for (const auto& [callback, event] : test::kHostCallbackEvents) {
        heard.clear();
        // No frame runs between this call and the check, so the event must be dispatched inside
        // the call itself.
        ASSERT_TRUE(NativeManager::runHostCallback(callback));
        EXPECT_EQ(heard, std::vector<std::string>{event}) << callback;
    }
    // A name that is not a known callback is reported by false.
    EXPECT_FALSE(NativeManager::runHostCallback("confirmMaybe"));
}

// The game's own wait for an answer: the first answer is handled once, later ones reach
// nobody, and nothing is left listening.
TEST_F(NativeManagerTest, SecondConfirmReachesNobodyAfterTheGamesWaitHeardTheFirst) {
    auto& dispatcher = engine::Director::getInstance()->getEventDispatcher();
    int positive = 0, negative = 0;
    // One wait covers both answers. The first answer ends it and removes both listeners, so the
    // second positive and the late negative find nobody.
    awaitConfirmAnswer([&] { ++positive; }, [&] { ++negative; });
    NativeManager::confirmPositive();
    NativeManager::confirmPositive();
    NativeManager::confirmNegative();
    EXPECT_EQ(positive, 1);
    EXPECT_EQ(negative, 0);
    EXPECT_EQ(dispatcher.customListenerCount(NativeManager::kEventConfirmPositive), 0u);
    EXPECT_EQ(dispatcher.customListenerCount(NativeManager::kEventConfirmNegative), 0u);

    // A second dialog asked while the first went unanswered: only the later wait hears it.
    int stale = 0, fresh = 0;
    // Each wait gets just the handler that is counted and null for the other answer. The second
    // wait takes the place of the first, so the negative answer raises `fresh` and the positive
    // one after it reaches nobody.
    awaitConfirmAnswer([&] { ++stale; }, nullptr);
    awaitConfirmAnswer(nullptr, [&] { ++fresh; });
    NativeManager::confirmNegative();
    NativeManager::confirmPositive();
    EXPECT_EQ(stale, 0);
    EXPECT_EQ(fresh, 1);
}

} // namespace
