// The per-frame step of the play screen opens the hint 120 counted frames after a video
// advertisement was started for it, once, and counts only while both flags are set.
#include "play/PlayFixture.h"

#include "Play/HintLayer.h"

namespace test {
namespace {

class DelayedHintTest : public PlayFixture {
protected:
    int hintsOpened() const { return int(popups<HintLayer>().size()); }
};

TEST_F(DelayedHintTest, OpensOnThe120thCountedFrameExactlyOnce) {
    enterPlay(1, 2);
    Play::_global_bool_review = true;
    Play::_global_bool_video = true;
    Play::_global_count = 0;
    step(119);
    EXPECT_EQ(Play::_global_count, 119);
    EXPECT_EQ(hintsOpened(), 0);
    step();
    EXPECT_EQ(hintsOpened(), 1);
    EXPECT_FALSE(Play::_global_bool_video);
    EXPECT_EQ(Play::_global_count, 0);
    step(300);
    EXPECT_EQ(hintsOpened(), 1);
    EXPECT_EQ(Play::_global_count, 0);
}

TEST_F(DelayedHintTest, NothingCountsWhileEitherFlagIsFalse) {
    enterPlay(1, 2);
    struct Case {
        bool review, video;
    } cases[] = {{false, true}, {true, false}, {false, false}};
    for (const Case& c : cases) {
        Play::_global_bool_review = c.review;
        Play::_global_bool_video = c.video;
        Play::_global_count = 0;
        step(240);
        EXPECT_EQ(Play::_global_count, 0) << c.review << c.video;
        EXPECT_EQ(hintsOpened(), 0) << c.review << c.video;
    }
}

} // namespace
} // namespace test
