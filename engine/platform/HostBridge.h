// HostBridge: the native-method interface to the host activity. A call names a static void
// method of the host class and its type signature in the platform's notation, e.g.
// "showRectangle" with "(IF)V". Two implementations: JNI on the phone, and an in-process
// table filled by the desktop host (and by tests).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

/// One argument: int (I), float (F), double (D), bool (Z) or UTF-8 string (Ljava/lang/String;).
using HostArg = std::variant<int, float, double, bool, std::string>;

class HostBridge {
public:
    virtual ~HostBridge() = default;
    /// Calls static void `method` with `signature`; false when the host has no such method.
    virtual bool callStatic(const std::string& method, const std::string& signature,
                            const std::vector<HostArg>& args) = 0;

    /// The bridge the game uses (an empty in-process table until one is installed).
    static HostBridge& get();
    static void install(std::unique_ptr<HostBridge> bridge);
};

/// In-process bridge: a table of handlers keyed by exact name and signature.
class TableHostBridge : public HostBridge {
public:
    using Handler = std::function<void(const std::vector<HostArg>&)>;
    void define(const std::string& method, const std::string& signature, Handler handler);
    bool callStatic(const std::string& method, const std::string& signature,
                    const std::vector<HostArg>& args) override;

private:
    std::map<std::pair<std::string, std::string>, Handler> table_;
};

} // namespace engine
