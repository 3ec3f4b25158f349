#include "Splash.h"

#include "AppInfo/AppInfo.h"
#include "Data/StageManager.h"
#include "Scenes/Top.h"
#include "Tools/ScreenScene.h"

#include "BuildSettings.h"
#include "engine/core/Director.h"
#include "engine/core/FadeTransition.h"
#include "engine/render/Sprite.h"

namespace {

constexpr float kFade = 0.5f;

// Runs once, on the main thread, when the app-info fetch has ended either way. It needs
// nothing from the splash layer, which the replacement releases.
void showTitle() {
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
    if (auto* picture = engine::Sprite::create("image/top/splash.png")) {
        picture->setPosition(size.width / 2, size.height / 2);
        addChild(picture);
    }

    Singleton<AppInfo>::getInstance()->initialize(settings::kAppId, showTitle);
    return true;
}
