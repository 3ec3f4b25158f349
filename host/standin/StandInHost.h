// StandInHost: stands in for the phone's host activity on the desktop and in the browser. It
// implements every host method of the call table in an in-process bridge and shows what a phone
// would show, as placeholders drawn above the running scene and over the whole window (the
// bands beside the game's area too, as a phone's ad views lie over the whole screen):
//   - rectangle ads: labelled 300 x 250 panels, one per place prepared by setupRectangle,
//     shown and hidden by place, the bottom edge `offset` frame pixels above the screen's bottom;
//   - interstitial and "AdSilicon": panels over the whole window with a close button;
//   - rewarded video: a full-screen 5 s countdown that answers adstirSuccess when it runs out,
//     adstirFailed when closed early;
//   - the confirmation dialog: a modal panel with its message and two labelled buttons that
//     answer confirmPositive / confirmNegative.
// Share, open-URL, screen and event calls only go to the observer. Every call goes to the
// observer with the frame it came in, and every answer the host gives the game too; they are
// kept for calls() and answers() only when keepCalls() asks (tests and benchmarks), so that a
// long run's memory does not grow with play.
//
// The host's modal panels take touches before the game: input is offered to touchBegan first
// and goes to the game only when the host does not take it. Rectangle placeholders only show;
// touches on them reach the game.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Touch.h"
#include "engine/platform/HostBridge.h"
#include "host/standin/HostPanel.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {
class Director;
class Renderer;
} // namespace engine

namespace host {

class HostOverlay;

class StandInHost {
public:
    /// One host method call from the game, or one answer from the host to the game.
    struct Call {
        unsigned long frame = 0; ///< the Director's frame count when it happened
        std::string method;      ///< host method ("sendScreen"), or the answer ("confirmPositive")
        std::vector<engine::HostArg> args;
    };
    using Observer = std::function<void(const Call&, bool isAnswer)>;

    /// Design units of a rectangle placeholder.
    static constexpr engine::Size kRectangleSize{300, 250};
    /// Seconds the rewarded video runs before it answers adstirSuccess.
    static constexpr float kVideoSeconds = 5.0f;

    StandInHost();
    ~StandInHost();
    StandInHost(const StandInHost&) = delete;
    StandInHost& operator=(const StandInHost&) = delete;

    /// Defines every host method of the call table in `bridge`, each bound to this host.
    void defineMethods(engine::TableHostBridge& bridge);
    /// Installs a bridge with every host method as the engine's, draws the placeholders above
    /// the running scene of the current Director and runs the video clock on its frames.
    /// Call again after a new Director was made.
    void install();

    /// Called for every call and every answer, as it happens (the runner's trace).
    void setObserver(Observer observer) { observer_ = std::move(observer); }
    /// Keeps every call and answer from now on for the three below (off: they stay empty).
    void keepCalls(bool keep) { keepCalls_ = keep; }
    const std::vector<Call>& calls() const { return calls_; }
    std::vector<Call> callsTo(const std::string& method) const;
    const std::vector<Call>& answers() const { return answers_; }

    // ---- What is on screen -------------------------------------------------------------------
    int preparedRectangles() const { return prepared_; }
    bool isRectangleShown(int place) const;
    /// Everything shown, bottom to top: rectangles first, then modal panels in opening order.
    std::vector<HostPanel> panels() const;
    /// The topmost panel of `kind`, if one is up.
    std::optional<HostPanel> findPanel(HostPanel::Kind kind) const;
    bool hasModal() const { return !modals_.empty(); }
    /// Whole seconds left on the video countdown as shown (0 when no video is up).
    int videoSecondsLeft() const;

    // ---- Input, in design coordinates --------------------------------------------------------
    /// True when the host takes the touch (a modal panel is up); the game must not see it.
    bool touchBegan(int id, engine::Vec2 location);
    /// True when the touch is the host's.
    bool touchMoved(int id, engine::Vec2 location);
    /// True when the touch was the host's; a button acts when the touch ends on the button it
    /// began on.
    bool touchEnded(int id, engine::Vec2 location);
    bool touchCancelled(int id);
    /// All four in one: what a frame loop's or test driver's touch filter calls.
    bool offerTouch(engine::TouchPhase phase, int id, engine::Vec2 location);

    /// Answers as the host would: closes the open dialog (confirm...) or video (adstir...),
    /// then calls that one of the four callbacks. False for another name.
    bool answer(const std::string& callback);

    /// Advances the video countdown by `dt` seconds (run every frame while a video shows).
    void update(float dt);
    /// Draws every panel (install() has the Director call it above the scene).
    void draw(engine::Renderer& renderer);
    /// What draws the panels (for tests: the texts it set last).
    const HostOverlay& overlay() const { return *overlay_; }

private:
    struct Modal {
        HostPanel::Kind kind;
        std::string message, positive, negative; ///< the dialog's texts
        float secondsLeft = 0;                   ///< the video's countdown
    };

    void record(const std::string& method, const std::vector<engine::HostArg>& args);
    void callGame(const std::string& callback);
    void openModal(Modal modal);
    void closeModal(std::size_t index);
    /// Closes the topmost modal of `kind`; false when none is up.
    bool closeTopmost(HostPanel::Kind kind);
    /// Acts on button `button` of modal `index` (close, or a dialog's answer).
    void act(std::size_t index, std::size_t button);
    HostPanel rectanglePanel(int place, float offsetPixels) const;
    HostPanel modalPanel(const Modal& modal) const;
    std::optional<std::size_t> topModalIndex() const;

    int prepared_ = 0;
    std::map<int, float> shown_; ///< place -> offset in frame pixels
    std::vector<Modal> modals_;
    bool keepCalls_ = false;
    std::vector<Call> calls_, answers_;
    Observer observer_;

    struct Press {
        int id;
        std::size_t modal;
        std::optional<std::size_t> button; ///< none when the touch began off every button
    };
    std::optional<Press> press_; ///< the touch that may press a button
    std::set<int> taken_;        ///< touches the host took (the game never sees them)

    engine::Director* installedOn_ = nullptr;
    std::uint64_t clockId_ = 0;
    std::unique_ptr<HostOverlay> overlay_;

    /// Schedules update() while a video counts down, and unschedules it otherwise.
    void runClock();
    /// What is on screen changed: the next frame draws and builds its panels again.
    void panelsChanged();
    /// Tells the director whether the overlay has nothing to draw.
    void setBlank(bool blank);
    bool panelsChanged_ = true;
    std::vector<HostPanel> drawnPanels_; ///< The panels as last built for drawing.
    engine::Size drawnFrame_, drawnVisible_;
};

} // namespace host
