// A host bridge for scenario tests: defines every method of the host's call table with its
// exact signature and records each call, so tests compare what the host received.
#pragma once

#include "engine/platform/HostBridge.h"

#include <string>
#include <vector>

namespace test {

struct HostCall {
    std::string method;
    std::vector<std::string> args; ///< every argument as text (floats with one decimal: "20.0")

    std::string str() const; ///< "showRectangle(3, 20.0)"
};

class RecordingHost : public engine::TableHostBridge {
public:
    RecordingHost();
    /// Leaves out one method of the table (a host that lacks it).
    void undefine(const std::string& method);

    std::vector<HostCall> calls;
    std::vector<HostCall> callsOf(const std::string& method) const;
    /// The names sent with "sendScreen", in order.
    std::vector<std::string> screens() const;

private:
    void record(const std::string& method, const std::vector<engine::HostArg>& args);
    std::vector<std::string> undefined_;

public:
    bool callStatic(const std::string& method, const std::string& signature,
                    const std::vector<engine::HostArg>& args) override;
};

} // namespace test
