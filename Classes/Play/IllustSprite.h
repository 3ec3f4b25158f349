// IllustSprite: the illustration of the current stage on the play screen, with the player's
// circle marker. A touch that begins on the illustration places the marker there, a drag moves
// it, and the end of every touch plays the play-tap sound and blinks a flash where the marker
// is. The answer button asks answerCheck() whether the whole marker lies in the question's
// answer rectangle.
//
// Illustration coordinates: origin at the bottom-left corner of the image, y upwards, one unit
// per image pixel. The illustration, the marker and the flash are never scaled.
#pragma once

#include "Data/StageManager.h"
#include "engine/render/Sprite.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Touch;
}

class IllustSprite : public engine::Sprite {
public:
    /// The illustration "image/illust/<imageName>" for one question; null when the image cannot
    /// be loaded.
    static IllustSprite* create(const std::string& imageName, StageManager::SectionData section);
    /// "image/illust/<imageName>": the illustration's search-path name.
    static std::string imagePath(const std::string& imageName);
    /// The illustration, the marker and the flash: every image this sprite shows.
    static std::vector<std::string> imageNames(const std::string& imageName);

    ~IllustSprite() override;
    using engine::Sprite::init;
    virtual bool init(const std::string& imageName, StageManager::SectionData section);

    /// True when the marker, at its current position (the origin until it is first placed),
    /// lies wholly inside the question's answer rectangle, edges included.
    bool answerCheck();

    /// The circle marker ("image/play/maru.png"), hidden until the first touch that begins on
    /// the illustration; visible from then on.
    engine::Sprite* marker = nullptr;
    /// Runs once, when the marker turns from hidden to visible.
    std::function<void()> onMarkerShown;
    /// The question being answered.
    StageManager::SectionData sectionData;
    /// The most recently started flash while it blinks, else null.
    engine::Sprite* flash = nullptr;

protected:
    friend class engine::Node;
    IllustSprite() = default;

private:
    bool onTouchBegan(engine::Touch* touch);
    void onTouchMoved(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch);
    void removeFlash();
};
