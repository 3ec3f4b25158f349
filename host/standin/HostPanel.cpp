/*
 * Maps a panel kind to a fixed lowercase name; the switch has no default, and a value outside the
 * enumeration gives "panel".
 */
#include "host/standin/HostPanel.h"

namespace host {

const char* kindName(HostPanel::Kind kind) {
    switch (kind) {
    case HostPanel::Kind::Rectangle:
        return "rectangle";
    case HostPanel::Kind::Interstitial:
        return "interstitial";
    case HostPanel::Kind::AdSilicon:
        return "adsilicon";
    case HostPanel::Kind::Video:
        return "video";
    case HostPanel::Kind::Dialog:
        return "dialog";
    }
    return "panel";
}

} // namespace host
