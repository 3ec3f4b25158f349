// The tracing audio player reports each call with its arguments and still passes it on.
#include "host/script/TracingAudioPlayer.h"
#include "host/script/Trace.h"

#include <gtest/gtest.h>

namespace {

// Wraps a recording player in a TracingAudioPlayer, makes five calls and checks both ends: the
// lines built by the report callback and the calls that arrived inside.
TEST(TracingAudioPlayerTest, ReportsEveryCallAndPassesItOn) {
    auto inner = std::make_unique<engine::RecordingAudioPlayer>();
    // Taken before the move; the tracing player owns the object from then on, so the pointer lasts
    // as long as player does.
    engine::RecordingAudioPlayer* recording = inner.get();
    std::vector<std::string> lines;
    host::TracingAudioPlayer player(
        std::move(inner),
        [&lines](const std::string& call, const std::vector<host::TraceValue>& args) {
            // The callback receives the bare method name and adds "audio." and a fixed frame 0
            // itself.
            lines.push_back(host::Trace::format(0, "audio." + call, args));
        });
    player.preloadMusic("bgm.mp3");
    player.preloadEffect("tap.mp3");
    player.playMusic("bgm.mp3", true);
    // The answer comes through the wrapper, and asking leaves no line: expected holds only the
    // five actions.
    EXPECT_TRUE(player.isMusicPlaying());
    player.playEffect("tap.mp3", 1.0f, -0.5f, 0.25f);
    player.stopMusic();
    EXPECT_FALSE(player.isMusicPlaying());

    const std::vector<std::string> expected = {
        R"({"frame": 0, "call": "audio.preloadMusic", "args": ["bgm.mp3"]})",
        R"({"frame": 0, "call": "audio.preloadEffect", "args": ["tap.mp3"]})",
        R"({"frame": 0, "call": "audio.playMusic", "args": ["bgm.mp3", true]})",
        R"({"frame": 0, "call": "audio.playEffect", "args": ["tap.mp3", 1.0, -0.5, 0.25]})",
        R"({"frame": 0, "call": "audio.stopMusic", "args": []})",
    };
    EXPECT_EQ(lines, expected);
    // The count is asserted first because index 3 is read next.
    ASSERT_EQ(recording->calls().size(), 5u) << "every call reaches the wrapped player";
    EXPECT_EQ(recording->calls()[3].name, "playEffect");
    EXPECT_EQ(recording->calls()[3].args.at(0), "tap.mp3");
}

} // namespace
