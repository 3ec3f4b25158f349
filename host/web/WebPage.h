// WebPage: what the browser build asks of its page (host/web/host.js): the trace element,
// the page title at the script's end, shots as data URLs, sharing and new tabs, and the
// persistent file system's synchronisation.
#pragma once

#include <functional>
#include <string>

namespace web {

/// Appends a trace line to <pre id="velvane-trace"> and window.velvaneTrace.
void appendTrace(const std::string& line);
/// The script ended: an empty `error` sets the title "velvane: done", else
/// "velvane: error: <error>".
void setScriptOutcome(const std::string& error);
/// Keeps the canvas as a PNG data URL in window.velvaneShots[name].
void keepShot(const std::string& name);
/// Shares `text` through the Web Share API where it exists, else in a share page in a new tab.
void share(const std::string& text);
void openInNewTab(const std::string& url);
/// The game shows the screen `name` (its analytics name): the page acts on the title and on
/// a first cleared question.
void screenShown(const std::string& name);

/// Copies the page's file system (the store) to the browser's persistent storage and then
/// calls `done` with whether that succeeded. Writes made while a copy runs wait for the next
/// one; one copy runs at a time. A copy that fails (refused, full, closed, no answer in time)
/// reports false; what it held stays in memory and goes with the next copy.
void persistThen(std::function<void(bool persisted)> done);

} // namespace web
