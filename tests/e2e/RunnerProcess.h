// Starts the velvane binary headless in a folder of its own and reads what it left behind:
// the trace (JSON Lines), the store file (SQLite) and the screenshots.
#pragma once

#include "../support/ClosedPort.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

struct TraceEntry {
    long frame = 0;
    std::string call;              ///< "host.sendScreen", "audio.playEffect", "log"
    std::vector<std::string> args; ///< strings as they are, numbers as JSON text
};

class RunnerProcess {
public:
    /// A run in `folder` (created): data dir, shots dir and trace live inside it.
    explicit RunnerProcess(std::filesystem::path folder);

    /// Writes the script (one JSON object per line) and runs the game until it ends.
    /// Returns the exit status (−1 when it could not start or was killed).
    int run(const std::vector<std::string>& scriptLines, std::vector<std::string> extraArgs = {});
    /// Starts the game without waiting; kill() or wait() later.
    bool start(const std::vector<std::string>& scriptLines,
               std::vector<std::string> extraArgs = {});
    void killHard();
    int wait();

    std::vector<TraceEntry> trace() const;
    /// Index of the first trace entry with that call and first argument at or after `from`;
    /// -1 when there is none.
    long find(const std::string& call, const std::string& firstArg, long from = 0) const;
    bool logged(const std::string& text) const;
    /// Whether some log line contains `part`.
    bool loggedContaining(const std::string& part) const;
    /// Every key of the store with its value as text.
    std::map<std::string, std::string> store() const;
    std::filesystem::path shot(const std::string& name) const;
    std::string output() const;

    std::filesystem::path folder;
    std::filesystem::path dataDir;
    /// When the tests run as root: start the game without root's power to write files whose
    /// permissions forbid it, so that a read-only file is read-only to the game too.
    bool obeyFilePermissions = false;
    /// When set, the largest file the game may write, in bytes (as `prlimit --fsize` sets it).
    std::optional<unsigned long> fileSizeLimit;

private:
    std::vector<std::string> command(std::vector<std::string> extraArgs) const;
    int pid_ = -1;
};

using test::closedPort;
/// An app-info base on a closed port: every fetch fails at once.
std::string offlineBase();
/// The folder of one end-to-end run, `name`, under the working folder's e2e-runs/.
std::filesystem::path runFolder(const std::string& name);
/// The catalogue of one stage named `stageName` with two questions.
std::string smallCatalogue(const std::string& stageName);
/// The app-info document carrying `data` as its catalogue text.
std::string documentWith(const std::string& data);
/// The "stageName" of the first stage of the asset catalogue (logged when it is loaded).
std::string firstAssetStageName();

/// One question of the asset catalogue, as a script answers it.
struct AssetQuestion {
    int stageId = 0;
    int sectionId = 0;
    std::string illust;         ///< the stage's illustration file
    std::pair<int, int> centre; ///< of the answer, in the illustration's own coordinates
};
/// The questions of the asset catalogue in the order the game plays them (placeholders left
/// out).
std::vector<AssetQuestion> assetQuestions();

} // namespace e2e
