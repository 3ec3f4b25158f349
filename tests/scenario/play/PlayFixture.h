// Fixture of the play screen's scenarios: the whole game launched to the title screen with a
// small catalogue of its own, and the play screen pushed over it as the stage-select screen
// would push it. Helpers tap the illustration in its own coordinates, answer right or wrong,
// and look at the popups on the play layer and at the sounds played.
#pragma once

#include "support/GameFixture.h"

#include "Data/StageManager.h"
#include "Play/Play.h"
#include "engine/app/Application.h"
#include "engine/render/Button.h"
#include "engine/render/Renderer.h"

#include <string>
#include <vector>

namespace test {

class PlayFixture : public GameFixture {
protected:
    /// The test catalogue: stage 1 with questions 1-5, stage 2 with questions 1, 2 and 4 (a gap
    /// after 2), stage 3 with question 1 (the last question of the game). Every answer
    /// rectangle is 200 × 200 centred at (320, 400) of the 640 × 800 illustration.
    static std::vector<StageManager::StageData> catalogue();
    /// Launches to the title screen (once), installs the test catalogue and pushes the play
    /// scene for (stage, section); frames run until the fade has ended. From then on frames are
    /// not drawn, except for screenshots (layout does not depend on drawing).
    void enterPlay(int stage, int section);
    /// Draws the current frame and writes it as a screenshot (see GameFixture::shot).
    std::string shot(const std::string& name);

    Play* play() const { return Play::sharedPlay(); }
    /// A point of the illustration's own coordinates in design (world) coordinates.
    engine::Vec2 illustToWorld(engine::Vec2 point) const;
    void tapIllust(engine::Vec2 point);
    /// Closes the question card that is open, taking the stage-title plate away first if any.
    void closeQuestionCard();
    /// Places the marker on the answer (or far from it) and presses the answer button.
    void answerCorrectly();
    void answerWrongly();

    /// Takes every popup off the play layer at once (no button pressed).
    void removePopups();

    /// How many times the effect `file` ("tap.mp3", ...) has been played.
    int effectCount(const std::string& file) const;
    /// The popups of type T on the play layer, in the order they were added.
    template <class T> std::vector<T*> popups() const {
        std::vector<T*> found;
        if (!play()) return found;
        for (engine::Node* child : play()->getChildren())
            if (auto* popup = dynamic_cast<T*>(child)) found.push_back(popup);
        return found;
    }
    /// Every host call as text ("showRectangle(3, 20.0)"), from `from` on.
    std::vector<std::string> hostCalls(std::size_t from = 0) const;

    static constexpr engine::Vec2 kAnswerCentre{320, 400};
    static constexpr engine::Vec2 kFarFromAnswer{60, 60};
};

} // namespace test
