// GameSession: the whole game in a benchmark process, set up as the runner sets it up: a
// store in a temporary folder, the shipped assets, the stand-in host, a recording audio player
// and the native-ad kit stand-in. Helpers make a generated catalogue, mark progress and find
// the buttons a player would press.
#pragma once

#include "engine/core/Math.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <memory>
#include <string>

namespace engine {
class Application;
class Node;
} // namespace engine
namespace host {
class StandInHost;
} // namespace host

namespace bench {

class GameSession {
public:
    GameSession();
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// The game's application object; creating the session installs the game's director.
    engine::Application& app() { return *app_; }
    host::StandInHost& host() { return *host_; }
    /// True when the last screen the game reported to the host is `name` ("トップ").
    bool lastScreenIs(const std::string& name) const;

    std::filesystem::path folder() const { return folder_.path(); }

private:
    test::TempFolder folder_;
    std::unique_ptr<engine::Application> app_;
    std::unique_ptr<host::StandInHost> host_;
};

/// A catalogue of `stages` stages of `sections` questions each (ids from `firstId` on), in
/// the shipped catalogue's shape, using the shipped illustrations in turn.
std::string generatedCatalogue(int stages, int sections, int firstId = 1);
/// The shipped catalogue's stages repeated under ids 1..`stages`: the shipped text's shape.
std::string shippedShapeCatalogue(int stages);
/// Stores `json` as the catalogue the game loads when the app-info fetch brings none.
void storeCatalogue(const std::string& json);
/// Marks every question of the first `stages` stages (ids 1..stages, `sections` each) cleared.
void markCleared(int stages, int sections);

/// The running scene's topmost touchable button with that normal image, or null.
engine::Node* touchableButton(const std::string& normalImage);

} // namespace bench
