/*
 * Holds the process's one bridge and the in-process table that serves calls. A call's signature is
 * first reduced to one letter per parameter, then its arguments are matched against those letters,
 * and only then is the handler looked up and run. Installing a bridge destroys the one before it,
 * so references from get() do not outlive that.
 */
#include "engine/platform/HostBridge.h"

#include "engine/platform/Log.h"

namespace engine {

namespace {

std::unique_ptr<HostBridge>& installed() {
    static std::unique_ptr<HostBridge> bridge = std::make_unique<TableHostBridge>();
    return bridge;
}

constexpr const char* kStringType = "Ljava/lang/String;";

} // namespace

HostBridge& HostBridge::get() {
    return *installed();
}

void HostBridge::install(std::unique_ptr<HostBridge> bridge) {
    installed() = bridge ? std::move(bridge) : std::make_unique<TableHostBridge>();
}

std::optional<std::string> HostBridge::parameterCodes(const std::string& signature) {
    // The shortest signature accepted is "()V", which gives an empty code string, not nullopt.
    if (signature.size() < 3 || signature.front() != '(') return std::nullopt;
    const std::size_t close = signature.find(')');
    // Compares everything from the first ')' on, so a non-void result or trailing text is refused.
    if (close == std::string::npos || signature.compare(close, std::string::npos, ")V") != 0)
        return std::nullopt;
    std::string codes;
    for (std::size_t i = 1; i < close;) {
        const char c = signature[i];
        if (c == 'I' || c == 'F' || c == 'D' || c == 'Z') {
            codes += c;
            ++i;
        } else if (signature.compare(i, std::char_traits<char>::length(kStringType), kStringType) ==
                   0) {
            // The whole type name becomes one letter: "(ILjava/lang/String;)V" gives "IS".
            codes += 'S';
            i += std::char_traits<char>::length(kStringType);
        } else {
            return std::nullopt;
        }
    }
    return codes;
}

// Types must match exactly, without conversion: an int does not fit 'F', nor a float 'D'.
bool HostBridge::argumentFits(char code, const HostArg& arg) {
    switch (code) {
    case 'I':
        return std::holds_alternative<int>(arg);
    case 'F':
        return std::holds_alternative<float>(arg);
    case 'D':
        return std::holds_alternative<double>(arg);
    case 'Z':
        return std::holds_alternative<bool>(arg);
    case 'S':
        return std::holds_alternative<std::string>(arg);
    default:
        return false;
    }
}

bool HostBridge::argsFitSignature(const std::string& signature, const std::vector<HostArg>& args) {
    const std::optional<std::string> codes = parameterCodes(signature);
    // The count is compared first, which keeps the index into the codes below in range.
    if (!codes || codes->size() != args.size()) return false;
    for (std::size_t i = 0; i < args.size(); ++i)
        if (!argumentFits((*codes)[i], args[i])) return false;
    return true;
}

void TableHostBridge::define(const std::string& method, const std::string& signature,
                             Handler handler) {
    // The signature is part of the key, so one method name can have several handlers.
    const auto key = std::make_pair(method, signature);
    if (handler)
        table_[key] = std::move(handler);
    else
        table_.erase(key);
}

bool TableHostBridge::callStatic(const std::string& method, const std::string& signature,
                                 const std::vector<HostArg>& args) {
    // The same checks as on the phone, so a call that the phone would refuse fails here too.
    if (!argsFitSignature(signature, args)) {
        Log::print("host bridge: %s%s does not fit the %zu argument(s) given", method.c_str(),
                   signature.c_str(), args.size());
        return false;
    }
    const auto found = table_.find(std::make_pair(method, signature));
    if (found == table_.end()) {
        Log::print("host bridge: no host method %s%s", method.c_str(), signature.c_str());
        return false;
    }
    // A handler may redefine its own entry: call a copy.
    const Handler handler = found->second;
    // Handlers return nothing, so true means only that one was found and ran.
    handler(args);
    return true;
}

} // namespace engine
