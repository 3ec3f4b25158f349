/*
 * Turns host calls into text that tests can compare. The constructor registers one handler per
 * table row with the base class, and each handler passes its arguments to record(), which appends
 * to the public calls list. callsOf() and screens() filter that list and return copies, in the
 * order the calls came.
 */
#include "support/RecordingHost.h"

#include "support/HostCallTable.h"

#include <algorithm>
#include <cstdio>

namespace test {

namespace {

std::string argText(const engine::HostArg& arg) {
    struct Visitor {
        std::string operator()(int v) const { return std::to_string(v); }
        std::string operator()(bool v) const { return v ? "true" : "false"; }
        // Widened to double so that both floating types share one format: 20.0f and 20.0 both give
        // "20.0".
        std::string operator()(float v) const { return (*this)(double(v)); }
        std::string operator()(double v) const {
            char text[64];
            std::snprintf(text, sizeof text, "%.1f", v);
            return text;
        }
        std::string operator()(const std::string& v) const { return v; }
    };
    return std::visit(Visitor{}, arg);
}

} // namespace

// The separator goes before every argument but the first, so a call without arguments reads
// "showAdstir()".
std::string HostCall::str() const {
    std::string text = method + "(";
    for (std::size_t i = 0; i < args.size(); ++i)
        text += (i ? ", " : "") + args[i];
    return text + ")";
}

RecordingHost::RecordingHost() {
    for (const auto& [method, signature] : kHostCallTable) {
        std::string name = method;
        define(method, signature,
               [this, name](const std::vector<engine::HostArg>& args) { record(name, args); });
    }
}

void RecordingHost::undefine(const std::string& method) {
    // The handler stays registered; callStatic() looks the name up here on each call, so this also
    // works after construction.
    undefined_.push_back(method);
}

bool RecordingHost::callStatic(const std::string& method, const std::string& signature,
                               const std::vector<engine::HostArg>& args) {
    // Returning before the base class is reached means that an undefined method leaves no entry in
    // calls.
    if (std::find(undefined_.begin(), undefined_.end(), method) != undefined_.end()) return false;
    return TableHostBridge::callStatic(method, signature, args);
}

void RecordingHost::record(const std::string& method, const std::vector<engine::HostArg>& args) {
    HostCall call{method, {}};
    for (const auto& arg : args)
        call.args.push_back(argText(arg));
    calls.push_back(std::move(call));
}

std::vector<HostCall> RecordingHost::callsOf(const std::string& method) const {
    std::vector<HostCall> found;
    for (const auto& call : calls)
        if (call.method == method) found.push_back(call);
    return found;
}

std::vector<std::string> RecordingHost::screens() const {
    std::vector<std::string> names;
    for (const auto& call : callsOf("sendScreen"))
        names.push_back(call.args.at(0));
    return names;
}

} // namespace test
