/*
 * Builds the strings that the play screen hands to the host. Screen names are plain formatted
 * text. The two shares that name a question go through one helper, which cleans both names, fills
 * the pattern with format() and appends the store link, while configShare() has nothing to fill in
 * and appends the link itself.
 */
#include "Play/PlayTexts.h"

#include "BuildSettings.h"
#include "engine/core/Utf8.h"

#include <cstdarg>
#include <cstdio>

namespace play_text {

// Runs vsnprintf twice: once without a buffer to measure, once to write. The first pass uses up
// `args`, so the second needs its own copy. An empty result or a formatting error (negative
// length) gives an empty string.
std::string format(const char* pattern, ...) {
    va_list args;
    va_start(args, pattern);
    va_list again;
    va_copy(again, args);
    int length = std::vsnprintf(nullptr, 0, pattern, args);
    va_end(args);
    std::string text;
    if (length > 0) {
        // One extra byte for the terminator vsnprintf writes, cut off again below: "QUESTION.%d"
        // with 7 measures 10, is written into 11 and returned as 10.
        text.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), pattern, again);
        text.resize(static_cast<std::size_t>(length));
    }
    va_end(again);
    return text;
}

std::string screenName(const char* pattern, int stage, int section) {
    return format(pattern, stage, section);
}

namespace {

/// A post names the stage and the question as they read, without the marks that only steer
/// the game's own line breaking.
std::string namedShare(const char* pattern, const std::string& stageName,
                       const std::string& sectionName) {
    // The stripped names are temporaries that live until the end of this statement, so their
    // c_str() pointers stay valid during format().
    return format(pattern, engine::utf8::withoutWordJoiners(stageName).c_str(),
                  engine::utf8::withoutWordJoiners(sectionName).c_str()) +
           settings::kStoreUrl;
}

} // namespace

std::string clearShare(const std::string& stageName, const std::string& sectionName) {
    return namedShare("[%s]の[%s]をクリア！許す？別れちゃう？ #Velvane！", stageName, sectionName);
}

std::string helpShare(const std::string& stageName, const std::string& sectionName) {
    return namedShare("[%s]の[%s]が分からない…。誰か彼を成敗して！ #Velvane！", stageName,
                      sectionName);
}

std::string configShare() {
    return std::string("世の中バカな男ばっかだわ #VELVANE ") + settings::kStoreUrl;
}

const char* const kVideoHintQuestion = "動画を見るとヒントを見ることができます。動画を見ますか？";
const char* const kReviewHintQuestion =
    "レビューをするとヒントを見ることができます。レビューしますか？";
const char* const kSeeAnswerQuestion = "シェアすると答えを見ることができます。シェアしますか？";
const char* const kYes = "はい";
const char* const kNo = "いいえ";

} // namespace play_text
