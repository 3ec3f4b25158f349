#include "Splash.h"

#include "AppInfo/AppInfo.h"
#include "Data/StageManager.h"
#include "Scenes/StageSelect.h"
#include "Scenes/Top.h"
#include "Tools/ScreenScene.h"

#include "BuildSettings.h"
#include "engine/core/Director.h"
#include "engine/core/FadeTransition.h"
#include "engine/core/Scheduler.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace {

constexpr float kFade = 0.5f;

// Runs once, on the main thread, on the frame after the app-info fetch has ended either way.
// It needs nothing from the splash layer, which the replacement releases.
/// Shown once a run: the cache lets go of it when the title comes (the fading splash keeps it
/// until it goes).
const char* const kPicture = "image/top/splash.png";

void showTitle() {
    engine::TextureCache::getInstance().remove(kPicture);
    Singleton<StageManager>::getInstance()->initialize();
    engine::Scene* title = Top::createScene();
    if (auto* fade = engine::FadeTransition::create(kFade, title, engine::Color3B::BLACK))
        engine::Director::getInstance()->replaceScene(fade);
}

} // namespace

engine::Scene* Splash::createScene() {
    return createScreenScene<Splash>();
}

Splash* Splash::create() {
    return createWith<Splash>();
}

bool Splash::init() {
    if (!Layer::init()) return false;

    const engine::Size size = getContentSize();
    if (auto* white = engine::ColorLayer::create(engine::Color4B{255, 255, 255, 255}, size.width,
                                                 size.height))
        addChild(white);
    if (auto* picture = engine::Sprite::create(kPicture)) {
        picture->setPosition(size.width / 2, size.height / 2);
        addChild(picture);
    }

    // The title and the lists are decoded while the splash waits for the fetch.
    engine::TextureCache& textures = engine::TextureCache::getInstance();
    textures.preload(Top::imageNames());
    textures.preload(StageSelect::imageNames());

    // The title is built at the start of the next frame, not in the one where the fetch's
    // ending arrives: offline that is the very first frame, whose splash would otherwise wait
    // for the title's work before it is drawn.
    Singleton<AppInfo>::getInstance()->initialize(settings::kAppId, [] {
        engine::Director::getInstance()->getScheduler().performInMainThread(showTitle);
    });
    return true;
}
