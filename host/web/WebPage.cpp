/*
 * Hands the game's requests to the page's script object, which copies each string out during the
 * call. Persisting is the one request with an answer: persistThen() queues a callback, startCopy()
 * moves the queue to the copy it starts, and velvane_persisted() gives those callbacks the result.
 * Callbacks queued during a copy share the next one.
 */
#include "host/web/WebPage.h"

#include <emscripten.h>

#include <utility>
#include <vector>

namespace web {

namespace {

struct Persisting {
    std::vector<std::function<void(bool)>> waiting; ///< for the next copy
    std::vector<std::function<void(bool)>> copying; ///< for the copy under way
    bool running = false;
};

Persisting& persisting() {
    static Persisting state;
    return state;
}

void startCopy() {
    Persisting& p = persisting();
    p.copying.swap(p.waiting);
    // Set before the page is called: an answer given within that call resets it, and setting it
    // afterwards would leave later requests waiting.
    p.running = true;
    EM_ASM({ Module.velvanePage.persist(); });
}

} // namespace

void appendTrace(const std::string& line) {
    EM_ASM({ Module.velvanePage.trace(UTF8ToString($0)); }, line.c_str());
}

void setScriptOutcome(const std::string& error) {
    EM_ASM({ Module.velvanePage.scriptEnded(UTF8ToString($0)); }, error.c_str());
}

void keepShot(const std::string& name) {
    EM_ASM({ Module.velvanePage.shot(UTF8ToString($0)); }, name.c_str());
}

void share(const std::string& text) {
    EM_ASM({ Module.velvanePage.share(UTF8ToString($0)); }, text.c_str());
}

void openInNewTab(const std::string& url) {
    EM_ASM({ Module.velvanePage.open(UTF8ToString($0)); }, url.c_str());
}

void screenShown(const std::string& name) {
    EM_ASM({ Module.velvanePage.screen(UTF8ToString($0)); }, name.c_str());
}

void persistThen(std::function<void(bool persisted)> done) {
    Persisting& p = persisting();
    p.waiting.push_back(std::move(done));
    if (!p.running) startCopy();
}

} // namespace web

/// The page's copy to persistent storage ended (`ok` 1 when it succeeded).
extern "C" EMSCRIPTEN_KEEPALIVE void velvane_persisted(int ok) {
    web::Persisting& p = web::persisting();
    std::vector<std::function<void(bool)>> done;
    // The callbacks run from a local list, so one that calls persistThen() cannot change the list
    // being walked.
    done.swap(p.copying);
    p.running = false;
    for (auto& callback : done)
        callback(ok != 0);
    if (!p.waiting.empty()) web::startCopy();
}
