/*
 * Starts the game inside the benchmark process with a fixed seed and its own data folder, then
 * lets a benchmark prepare stored data and look at the result. The two catalogue builders only
 * return JSON text; nothing reaches the game's store until storeCatalogue writes it. Progress goes
 * through StageManager, while screens and buttons are read from the host's recorded calls and the
 * running scene. Director, store and file access are process-wide singletons, so the helpers take
 * no session argument.
 */
#include "GameSession.h"

#include "Data/SafeJson.h"
#include "Data/StageManager.h"
#include "engine/app/Application.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/Files.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Button.h"
#include "host/script/SceneQuery.h"
#include "host/standin/NativeAdKitStandIn.h"
#include "host/standin/StandInHost.h"
#include "host/start/GameStart.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace bench {

GameSession::GameSession() {
    host::GameStart start;
    start.assetRoot = std::string(VELVANE_SOURCE_DIR) + "/assets";
    start.dataFolder = folder_.path();
    start.seed = 1;
    start.adKit = std::make_unique<NativeAdKitStandIn>();
    // host_ is filled when this callback runs, and host() and lastScreenIs dereference it
    // unchecked. The captured pointer stays valid because a session can't be copied or moved.
    start.installHost = [this] {
        host_ = std::make_unique<host::StandInHost>();
        host_->keepCalls(true); // the screens it was sent
        host_->install();
    };
    app_ = host::startGame(std::move(start));
}

GameSession::~GameSession() {
    engine::Director::destroyInstance();
    // Reset by hand so that host and application are gone before the store closes; left to the
    // members' own destruction they would outlive it. folder_ goes last, after this body.
    host_.reset();
    app_.reset();
    engine::KeyValueStore::close();
}

bool GameSession::lastScreenIs(const std::string& name) const {
    const auto screens = host_->callsTo("sendScreen");
    if (screens.empty() || screens.back().args.empty()) return false;
    const auto* text = std::get_if<std::string>(&screens.back().args.front());
    return text && *text == name;
}

std::string generatedCatalogue(int stages, int sections, int firstId) {
    std::string json = "[";
    // snprintf cuts longer text silently, which would break the JSON; each Japanese character
    // takes three bytes in UTF-8.
    char buffer[512];
    for (int s = firstId; s < firstId + stages; ++s) {
        std::snprintf(buffer, sizeof buffer,
                      "%s{\"stageId\": %d, \"stageName\": \"生成されたステージ %d\", "
                      "\"illust\": \"stage%02d.png\", \"section\": [",
                      s > firstId ? ", " : "", s, s, (s - 1) % 10 + 1);
        json += buffer;
        for (int q = 1; q <= sections; ++q) {
            std::snprintf(buffer, sizeof buffer,
                          "%s{\"sectionId\": %d, \"sectionName\": \"問題 %d-%d\", "
                          "\"question\": \"部屋の中にあるはずのない物はどれ？\", "
                          "\"answer\": \"棚の上の時計。昨日まではなかった。\", "
                          "\"answer_image\": \"answer%02d_%02d.png\", "
                          "\"hint\": \"上の方をよく見て\", \"answer_x\": %d, \"answer_y\": %d, "
                          "\"answer_w\": 120, \"answer_h\": 120}",
                          q > 1 ? ", " : "", q, s, q, (s - 1) % 10 + 1, (q - 1) % 6 + 1,
                          100 + 40 * (q % 10), 150 + 30 * (q % 10));
            json += buffer;
        }
        json += "]}";
    }
    return json + "]";
}

std::string shippedShapeCatalogue(int stages) {
    const std::string text =
        engine::Files::getInstance().getContents("data/Stage.json").value_or(std::string());
    picojson::value parsed;
    std::string error;
    if (!SafeJson::parse(text, parsed, error) || !parsed.is<picojson::array>()) return "[]";
    const picojson::array& shipped = parsed.get<picojson::array>();
    picojson::array out;
    // The emptiness test also keeps the modulo below from dividing by zero. With 10 shipped
    // stages, id 11 takes index 0 again.
    for (int id = 1; id <= stages && !shipped.empty(); ++id) {
        picojson::object stage =
            shipped[std::size_t(id - 1) % shipped.size()].get<picojson::object>();
        // Changes a copy, so a repeated stage gets its own id and the parsed original stays
        // intact.
        stage["stageId"] = picojson::value(double(id));
        out.emplace_back(stage);
    }
    return picojson::value(out).serialize();
}

void storeCatalogue(const std::string& json) {
    engine::KeyValueStore::getInstance().setString("StageJson", json);
}

// Ids start at 1 here, whatever firstId a generated catalogue used.
void markCleared(int stages, int sections) {
    for (int s = 1; s <= stages; ++s)
        for (int q = 1; q <= sections; ++q)
            StageManager::setSectionStatus(s, q, StageManager::StageStatus::Clear);
}

engine::Node* touchableButton(const std::string& normalImage) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? host::findTouchableButton(scene, normalImage) : nullptr;
}

} // namespace bench
