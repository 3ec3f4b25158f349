// HostBridge: the native-method interface to the host activity. A call names a static void
// method of the host class and its type signature in the platform's notation, e.g.
// "showRectangle" with "(IF)V". Two implementations: JNI on the phone, and an in-process
// table filled by the stand-in host (and by tests).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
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
    /// Installs `bridge` (null puts back an empty in-process table).
    static void install(std::unique_ptr<HostBridge> bridge);

    /// The parameter types of a "(...)V" signature, one letter each: I, F, D, Z, and S for
    /// Ljava/lang/String;. nullopt for any other signature (other types, a non-void result).
    static std::optional<std::string> parameterCodes(const std::string& signature);
    /// True when `arg` has the type of parameter code `code` (as parameterCodes gives it).
    static bool argumentFits(char code, const HostArg& arg);
    /// True when `args` match the parameters of `signature` in number and type.
    static bool argsFitSignature(const std::string& signature, const std::vector<HostArg>& args);
};

/// In-process bridge: a table of handlers keyed by exact name and signature. A call whose
/// arguments do not fit its signature fails (and is logged) as it would on the phone.
class TableHostBridge : public HostBridge {
public:
    using Handler = std::function<void(const std::vector<HostArg>&)>;
    /// Adds or replaces the handler of `method` + `signature`; an empty handler removes it.
    void define(const std::string& method, const std::string& signature, Handler handler);
    bool callStatic(const std::string& method, const std::string& signature,
                    const std::vector<HostArg>& args) override;

private:
    std::map<std::pair<std::string, std::string>, Handler> table_;
};

} // namespace engine
