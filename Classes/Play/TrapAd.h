// TrapAd: the rectangle-ad overlay that now and then follows a result. It blacks out the whole
// screen, asks the host to show the rectangle advertisement of its place 380 design units above
// the bottom of the screen, and offers one close button (which plays no sound). Any other
// rectangle advertisement shown at the time (the result's, under the overlay) would sit over
// that button: the overlay hides them while it is up and shows them again, where they were,
// when it closes.
#pragma once

#include "Play/ModalLayer.h"

#include "Platform/NativeManager.h"

#include <functional>
#include <utility>
#include <vector>

class TrapAd : public ModalLayer {
public:
    /// The overlay, or null when allocation or the colour layer's set-up fails. The
    /// advertisement is requested here, before the creator adds the overlay to the screen.
    static TrapAd* create();

    ~TrapAd() override;
    bool init() override;
    virtual std::function<void()> getOnClose();
    virtual void setOnClose(std::function<void()> onClose);

protected:
    friend class engine::Node;
    TrapAd() = default;

private:
    std::function<void()> onClose_;
    /// The other advertisements hidden while the overlay is up, with their offsets.
    std::vector<std::pair<NativeManager::RectanglePlace, float>> covered_;
};
