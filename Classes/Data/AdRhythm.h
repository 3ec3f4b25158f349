// AdRhythm: how often the advertisements of a run come. Each is counted by a run counter of
// GameManager, and comes with the count that reaches its number here; the counter then starts
// again from 0.
#pragma once

namespace AdRhythm {

/// The rectangle-ad overlay comes half a second after every fifth result, correct or wrong.
constexpr int kResultsPerTrapAd = 5;
/// An interstitial comes with every sixth explanation or retry popup.
constexpr int kPopupsPerInterstitial = 6;
/// An interstitial comes with every fifth change of view of the stage-select screen, its
/// entries counted.
constexpr int kViewChangesPerInterstitial = 5;

} // namespace AdRhythm
