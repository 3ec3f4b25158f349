/*
 * Carries out the game's host calls as simulated panels and sends the answers back. Calls arrive
 * through the handlers made in defineMethods, are recorded, and change two stores: shown
 * rectangles keyed by place, and a stack of modals in opening order. Panel geometry is worked out
 * from those stores and the current view, for drawing and hit tests alike. Changes go through
 * panelsChanged, which asks for a redraw and wakes the overlay, and runClock keeps the countdown
 * scheduled while a video is up. Button presses and the clock close a modal first and then call
 * the game.
 */
#include "host/standin/StandInHost.h"

#include "Platform/NativeManager.h"
#include "engine/core/Director.h"
#include "engine/core/Redraw.h"
#include "host/standin/HostOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace host {

namespace {

using engine::HostArg;
using engine::Rect;
using engine::TouchPhase;
using engine::Vec2;
using Kind = HostPanel::Kind;

constexpr const char* kCloseLabel = "閉じる";
constexpr float kFullScreenButtonWidth = 160, kFullScreenButtonHeight = 72;
constexpr float kDialogWidth = 560, kDialogHeight = 380;
constexpr float kDialogButtonWidth = 220, kDialogButtonHeight = 84;
// Matches the order in which modalPanel adds the dialog's buttons; changing one without the other
// swaps the answers.
constexpr std::size_t kDialogPositive = 1; ///< index of the positive button

// A missing argument and one of another type both read as 0, so hideRectangle called without
// arguments acts on place 0. The two helpers below do the same with 0.0 and an empty string.
int intArg(const std::vector<HostArg>& args, std::size_t i) {
    const int* value = i < args.size() ? std::get_if<int>(&args[i]) : nullptr;
    return value ? *value : 0;
}
float floatArg(const std::vector<HostArg>& args, std::size_t i) {
    const float* value = i < args.size() ? std::get_if<float>(&args[i]) : nullptr;
    return value ? *value : 0.0f;
}
std::string stringArg(const std::vector<HostArg>& args, std::size_t i) {
    const std::string* value = i < args.size() ? std::get_if<std::string>(&args[i]) : nullptr;
    return value ? *value : std::string();
}

const char* placeName(int place) {
    static const char* names[] = {"Hint", "Trap", "Retry", "Result", "Config"};
    return place >= 0 && place < 5 ? names[place] : "?";
}

engine::View& view() {
    return engine::Director::getInstance()->getView();
}

} // namespace

StandInHost::StandInHost() : overlay_(std::make_unique<HostOverlay>()) {}

StandInHost::~StandInHost() {
    // The Director may be gone or replaced by now, so the stored pointer is only compared, never
    // followed. The overlay and the clock both hold a raw pointer to this host and must not
    // outlast it.
    engine::Director* director = engine::Director::getLiveInstance();
    if (director && director == installedOn_) {
        director->setOverlay(nullptr, nullptr);
        director->getScheduler().unschedule(clockId_);
    }
}

void StandInHost::defineMethods(engine::TableHostBridge& bridge) {
    const std::string s1 = "(Ljava/lang/String;)V";
    const std::string s2 = "(Ljava/lang/String;Ljava/lang/String;)V";
    const std::string s3 = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
    // Wraps a handler so that the call is recorded first and the observer sees it before its
    // effects. The name is copied into the closure because the bridge calls it after this function
    // has returned.
    auto define = [this, &bridge](const char* method, const std::string& signature,
                                  std::function<void(const std::vector<HostArg>&)> then) {
        std::string name = method;
        bridge.define(name, signature, [this, name, then](const std::vector<HostArg>& args) {
            record(name, args);
            if (then) {
                then(args);
                panelsChanged(); // they may have
            }
        });
    };
    define("setupRectangle", "(I)V", [this](const auto& args) {
        // Valid places run from 0 to prepared_ - 1. Lowering the count drops shown rectangles
        // outside it: after a call with 2, places 0 and 1 stay and place 2 goes.
        prepared_ = std::max(0, intArg(args, 0));
        std::erase_if(shown_, [this](const auto& entry) { return entry.first >= prepared_; });
    });
    define("showRectangle", "(IF)V", [this](const auto& args) {
        const int place = intArg(args, 0);
        // A place that was never prepared has no ad view to show.
        if (place >= 0 && place < prepared_) shown_[place] = floatArg(args, 1);
    });
    define("hideRectangle", "(I)V", [this](const auto& args) { shown_.erase(intArg(args, 0)); });
    define("shareTwitter", s2, nullptr);
    define("openURL", s1, nullptr);
    define("showAdstir", "()V", [this](const auto&) {
        if (!findPanel(Kind::Video)) openModal({Kind::Video, {}, {}, {}, kVideoSeconds});
    });
    define("confirmMessage", s3, [this](const auto& args) {
        // Dialogs, unlike the other modals, are not limited to one: a second request stacks on the
        // first. The arguments come as message, positive label, negative label.
        openModal({Kind::Dialog, stringArg(args, 0), stringArg(args, 1), stringArg(args, 2), 0});
    });
    define("sendScreen", s1, nullptr);
    define("sendEvent", s3, nullptr);
    define("showInterstitial", "()V", [this](const auto&) {
        if (!findPanel(Kind::Interstitial)) openModal({Kind::Interstitial, {}, {}, {}, 0});
    });
    define("showAdSilicon", "()V", [this](const auto&) {
        if (!findPanel(Kind::AdSilicon)) openModal({Kind::AdSilicon, {}, {}, {}, 0});
    });
}

void StandInHost::install() {
    auto bridge = std::make_unique<engine::TableHostBridge>();
    defineMethods(*bridge);
    engine::HostBridge::install(std::move(bridge));

    engine::Director* director = engine::Director::getInstance();
    if (director == installedOn_) return;
    installedOn_ = director;
    director->setOverlay([](engine::Renderer& renderer,
                            void* self) { static_cast<StandInHost*>(self)->draw(renderer); },
                         this);
    // The old id belonged to the previous Director's scheduler, so it is dropped, not unscheduled;
    // runClock then schedules again if a video is already counting down.
    clockId_ = 0;
    runClock();
}

// Brings the schedule in line with modals_ and so has to run after each change to it. A clockId_
// of 0 means nothing is scheduled, which keeps repeat calls from adding a second update.
void StandInHost::runClock() {
    // Only a video counts down: without one no frame calls the host.
    const bool counting = std::any_of(modals_.begin(), modals_.end(),
                                      [](const Modal& m) { return m.kind == Kind::Video; });
    engine::Director* director = engine::Director::getLiveInstance();
    if (!director || director != installedOn_) return;
    if (counting && !clockId_) {
        clockId_ = director->getScheduler().schedule([this](float dt) { update(dt); });
    } else if (!counting && clockId_) {
        director->getScheduler().unschedule(clockId_);
        clockId_ = 0;
    }
}

std::vector<StandInHost::Call> StandInHost::callsTo(const std::string& method) const {
    std::vector<Call> out;
    for (const Call& call : calls_)
        if (call.method == method) out.push_back(call);
    return out;
}

void StandInHost::record(const std::string& method, const std::vector<HostArg>& args) {
    Call call{engine::Director::getInstance()->getTotalFrames(), method, args};
    if (keepCalls_) calls_.push_back(call);
    if (observer_) observer_(call, false);
}

// The answer is kept and observed before the game runs, so host calls made from the callback
// follow it in the trace. Those calls may change modals_, so callers must not use references or
// indices into it afterwards.
void StandInHost::callGame(const std::string& callback) {
    Call call{engine::Director::getInstance()->getTotalFrames(), callback, {}};
    if (keepCalls_) answers_.push_back(call);
    if (observer_) observer_(call, true);
    NativeManager::runHostCallback(callback);
}

// ---- What is on screen ---------------------------------------------------------------------

bool StandInHost::isRectangleShown(int place) const {
    return shown_.count(place) != 0;
}

HostPanel StandInHost::rectanglePanel(int place, float offsetPixels) const {
    const engine::View& v = view();
    // Frame pixels count down from the top while design units count up, so the offset is first
    // taken from the frame height: 100 pixels in a frame 1136 high is row 1036, whose design y
    // becomes the panel's lower edge.
    const float bottom = v.frameToDesign(Vec2(0, v.getFrameSize().height - offsetPixels)).y;
    const float width = v.getVisibleSize().width;
    HostPanel panel;
    panel.kind = Kind::Rectangle;
    panel.place = place;
    panel.frame = Rect((width - kRectangleSize.width) / 2, bottom, kRectangleSize.width,
                       kRectangleSize.height);
    char title[64];
    std::snprintf(title, sizeof title, "広告 %d %s", place, placeName(place));
    panel.title = title;
    return panel;
}

HostPanel StandInHost::modalPanel(const Modal& modal) const {
    const engine::Size size = view().getVisibleSize();
    HostPanel panel;
    panel.kind = modal.kind;
    if (modal.kind == Kind::Dialog) {
        panel.frame = Rect((size.width - kDialogWidth) / 2, (size.height - kDialogHeight) / 2,
                           kDialogWidth, kDialogHeight);
        panel.title = modal.message;
        const float y = panel.frame.getMinY() + 30;
        // Leaves three equal gaps, at both sides and between the buttons: (560 - 2 * 220) / 3 =
        // 40. Measured from the dialog's left edge the buttons span 40 to 260 and 300 to 520.
        const float gap = (kDialogWidth - 2 * kDialogButtonWidth) / 3;
        // Negative on the left (button 0), positive on the right (button 1), as phone
        // dialogs place them.
        panel.buttons.push_back({modal.negative, Rect(panel.frame.getMinX() + gap, y,
                                                      kDialogButtonWidth, kDialogButtonHeight)});
        panel.buttons.push_back(
            {modal.positive, Rect(panel.frame.getMaxX() - gap - kDialogButtonWidth, y,
                                  kDialogButtonWidth, kDialogButtonHeight)});
        return panel;
    }
    // Full-screen placeholders cover the whole window, the bands beside the game's area too;
    // their close button stays in the game area's top-right corner, where a script's tap in
    // design units finds it at every frame size.
    panel.frame = view().getFrameInDesign();
    if (modal.kind == Kind::Video) {
        char title[64];
        // Rounds up, so 4.2 s left reads 5 and the 1 stays until time runs out; the clamp shows a
        // negative remainder as 0.
        std::snprintf(title, sizeof title, "動画広告\nあと %d 秒",
                      static_cast<int>(std::ceil(std::max(0.0f, modal.secondsLeft))));
        panel.title = title;
    } else {
        panel.title = modal.kind == Kind::Interstitial ? "インタースティシャル広告" : "AdSilicon";
    }
    panel.buttons.push_back({kCloseLabel, Rect(size.width - kFullScreenButtonWidth - 24,
                                               size.height - kFullScreenButtonHeight - 24,
                                               kFullScreenButtonWidth, kFullScreenButtonHeight)});
    return panel;
}

std::vector<HostPanel> StandInHost::panels() const {
    std::vector<HostPanel> out;
    // The map runs in order of place, so where rectangles overlap the higher place lies on top.
    for (const auto& [place, offset] : shown_)
        out.push_back(rectanglePanel(place, offset));
    for (const Modal& modal : modals_)
        out.push_back(modalPanel(modal));
    return out;
}

std::optional<HostPanel> StandInHost::findPanel(Kind kind) const {
    const std::vector<HostPanel> all = panels();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->kind == kind) return *it;
    return std::nullopt;
}

int StandInHost::videoSecondsLeft() const {
    for (auto it = modals_.rbegin(); it != modals_.rend(); ++it)
        if (it->kind == Kind::Video) return static_cast<int>(std::ceil(it->secondsLeft));
    return 0;
}

// ---- Modal panels --------------------------------------------------------------------------

void StandInHost::openModal(Modal modal) {
    // A touch the game holds when a modal opens stays the game's until it ends.
    modals_.push_back(std::move(modal));
    panelsChanged();
    runClock();
}

void StandInHost::closeModal(std::size_t index) {
    if (index >= modals_.size()) return;
    modals_.erase(modals_.begin() + static_cast<std::ptrdiff_t>(index));
    panelsChanged();
    runClock();
    // Modals above the closed one move down by one, so a held press follows: closing 0 turns a
    // press on modal 2 into one on modal 1. A press on the closed modal is dropped, but its touch
    // stays in taken_ and is still kept from the game.
    if (press_ && press_->modal == index)
        press_.reset();
    else if (press_ && press_->modal > index)
        --press_->modal;
}

bool StandInHost::closeTopmost(Kind kind) {
    for (std::size_t i = modals_.size(); i-- > 0;) {
        if (modals_[i].kind == kind) {
            closeModal(i);
            return true;
        }
    }
    return false;
}

std::optional<std::size_t> StandInHost::topModalIndex() const {
    if (modals_.empty()) return std::nullopt;
    return modals_.size() - 1;
}

void StandInHost::act(std::size_t index, std::size_t button) {
    if (index >= modals_.size()) return;
    // Copied before closing, which erases the entry. The modal goes first so that the game's
    // callback finds it gone and may open another. Interstitial and AdSilicon panels close without
    // an answer.
    const Kind kind = modals_[index].kind;
    closeModal(index);
    if (kind == Kind::Video) {
        callGame("adstirFailed"); // closed before the countdown ran out
    } else if (kind == Kind::Dialog) {
        callGame(button == kDialogPositive ? "confirmPositive" : "confirmNegative");
    }
}

void StandInHost::update(float dt) {
    for (std::size_t i = 0; i < modals_.size(); ++i) {
        Modal& modal = modals_[i];
        if (modal.kind != Kind::Video) continue;
        // Going from 4.01 to 3.99 changes the figure shown from 5 to 4 and asks for a redraw,
        // while 3.99 to 3.97 does not.
        const float shownBefore = std::ceil(std::max(0.0f, modal.secondsLeft));
        modal.secondsLeft -= dt;
        // The panel shows whole seconds left.
        if (std::ceil(std::max(0.0f, modal.secondsLeft)) != shownBefore) panelsChanged();
        // A small tolerance: 300 frames of 1/60 s add up to a hair under 5 s in floats.
        if (modal.secondsLeft <= 1e-4f) {
            // This erases the entry that modal refers to, and the callback may change modals_
            // further, so the loop has to end here; later entries wait for the next update.
            closeModal(i);
            callGame("adstirSuccess");
            return;
        }
    }
}

bool StandInHost::answer(const std::string& callback) {
    if (callback == "confirmPositive" || callback == "confirmNegative") {
        closeTopmost(Kind::Dialog);
    } else if (callback == "adstirSuccess" || callback == "adstirFailed") {
        closeTopmost(Kind::Video);
    } else {
        return false;
    }
    callGame(callback);
    return true;
}

// ---- Input ---------------------------------------------------------------------------------

bool StandInHost::touchBegan(int id, Vec2 location) {
    const std::optional<std::size_t> top = topModalIndex();
    if (!top) return false;
    // Done for each touch that begins under a modal, on a button or not. The later phases go by
    // this set, not by whether a modal is still up, so one finger's events stay on one side.
    taken_.insert(id);
    if (press_) return true; // a second finger on a modal panel does nothing
    Press press{id, *top, std::nullopt};
    const std::vector<HostPanel::Button> buttons = modalPanel(modals_[*top]).buttons;
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].frame.containsPoint(location)) press.button = i;
    press_ = press;
    return true;
}

bool StandInHost::touchMoved(int id, Vec2) {
    return taken_.count(id) != 0;
}

bool StandInHost::touchEnded(int id, Vec2 location) {
    if (taken_.erase(id) == 0) return false;
    if (!press_ || press_->id != id) return true;
    // Copied and cleared before act, whose closeModal would otherwise reset or shift press_
    // midway.
    const Press press = *press_;
    press_.reset();
    if (!press.button || press.modal >= modals_.size()) return true;
    // Laid out afresh from the current view, so after a resize during the press the release is
    // tested against the new positions.
    const std::vector<HostPanel::Button> buttons = modalPanel(modals_[press.modal]).buttons;
    if (*press.button < buttons.size() && buttons[*press.button].frame.containsPoint(location))
        act(press.modal, *press.button);
    return true;
}

bool StandInHost::touchCancelled(int id) {
    if (taken_.erase(id) == 0) return false;
    if (press_ && press_->id == id) press_.reset();
    return true;
}

bool StandInHost::offerTouch(TouchPhase phase, int id, Vec2 location) {
    switch (phase) {
    case TouchPhase::Began:
        return touchBegan(id, location);
    case TouchPhase::Moved:
        return touchMoved(id, location);
    case TouchPhase::Ended:
        return touchEnded(id, location);
    case TouchPhase::Cancelled:
        return touchCancelled(id);
    }
    return false;
}

void StandInHost::panelsChanged() {
    // The flag makes draw rebuild its cached panels, the request brings a new frame, and lifting
    // the blank mark lets the Director call draw in it.
    panelsChanged_ = true;
    engine::Redraw::request();
    setBlank(false);
}

void StandInHost::setBlank(bool blank) {
    // Without a panel the director need not call the overlay: a still frame does not reach
    // the host. The next change of the panels has it called again.
    engine::Director* director = engine::Director::getLiveInstance();
    if (director && director == installedOn_) director->setOverlayBlank(blank);
}

void StandInHost::draw(engine::Renderer& renderer) {
    // The panels are made again only when they (or the view) changed: a steady frame
    // allocates nothing here.
    const engine::View& v = view();
    // Both sizes are compared because the geometry depends on them: rectangles convert from frame
    // pixels and modals are placed by the visible size. A resize does not set panelsChanged_, so
    // this test has to notice it.
    if (panelsChanged_ || v.getFrameSize() != drawnFrame_ || v.getVisibleSize() != drawnVisible_) {
        drawnPanels_ = panels();
        drawnFrame_ = v.getFrameSize();
        drawnVisible_ = v.getVisibleSize();
        panelsChanged_ = false;
    }
    if (drawnPanels_.empty()) {
        setBlank(true);
        return;
    }
    overlay_->draw(renderer, drawnPanels_);
}

} // namespace host
