/*
 * Runs the game binary as a child process inside one folder and turns the files it leaves there
 * into values a test can compare. Constructing a RunnerProcess empties the folder, start() writes
 * the script, forks and execs, and wait() collects the exit status. The readers of trace, store
 * and output cache nothing: they open their file again on every call, so the picture is complete
 * only once wait() has returned. The free functions at the end build inputs for such runs, from
 * fixed templates or from the asset catalogue.
 */
#include "RunnerProcess.h"

#include <picojson.h>
#include <sqlite3.h>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <linux/capability.h>
#include <netinet/in.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace e2e {

// dataDir is built from the member `folder`, not from the moved-from parameter; this works because
// the class declares `folder` first.
RunnerProcess::RunnerProcess(fs::path folder_)
    : folder(std::move(folder_)), dataDir(folder / "data") {
    // Results of an earlier run in the same folder are deleted here and not in start(), so a
    // second start() on one object still finds the data directory of the first.
    fs::remove_all(folder);
    fs::create_directories(dataDir);
    fs::create_directories(folder / "shots");
}

// The binary's path must stay element 0, since start() passes that element to execv; extra
// arguments follow the fixed options.
std::vector<std::string> RunnerProcess::command(std::vector<std::string> extraArgs) const {
    std::vector<std::string> args = {VELVANE_BINARY, "--headless",
                                     "--data-dir",   dataDir.string(),
                                     "--assets",     std::string(VELVANE_SOURCE_DIR) + "/assets",
                                     "--script",     (folder / "script.jsonl").string(),
                                     "--trace",      (folder / "trace.jsonl").string(),
                                     "--shots",      (folder / "shots").string(),
                                     "--seed",       "1"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    return args;
}

bool RunnerProcess::start(const std::vector<std::string>& scriptLines,
                          std::vector<std::string> extraArgs) {
    {
        // The inner block closes the stream, and so flushes the script to disk, before the child
        // that reads it exists.
        std::ofstream script(folder / "script.jsonl");
        for (const auto& line : scriptLines)
            script << line << "\n";
    }
    // Arguments and output path are prepared before the fork, so the child only has to point at
    // strings it already holds.
    const auto args = command(std::move(extraArgs));
    const auto out = (folder / "output.txt").string();
    // Only root holds the override, so for any other user there is nothing to drop.
    const bool dropOverride = obeyFilePermissions && geteuid() == 0;
    // pid_ remembers one child at a time: call wait() before the next start(), or the earlier
    // child can no longer be reaped through this object.
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
        // Truncation makes output.txt hold the latest start only. Both stdout and stderr go to
        // this one descriptor, so their text is interleaved in the order written.
        const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        // Gone from the bounding set, the override is not given back when exec starts the game.
        if (dropOverride && (prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE) != 0 ||
                             prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH) != 0)) {
            static const char why[] = "cannot drop the file-permission override\n";
            (void)!write(2, why, sizeof why - 1);
            // _exit skips the atexit handlers and stream flushing that the child inherited from
            // the test process. The parent sees 126 from wait() when the set-up failed.
            _exit(126);
        }
        if (fileSizeLimit) {
            // Soft and hard limit are equal, and exec keeps them. The limit counts for each file
            // the game writes, so the trace, the screenshots and output.txt fall under it as well
            // as the store.
            const rlimit limit{*fileSizeLimit, *fileSizeLimit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
        }
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        // execv finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. start() has already returned true in the parent, so a
        // missing binary shows up as exit status 127 from wait(), not as -1.
        _exit(127);
    }
    return true;
}

// Blocks until the child ends. A second call returns -1 at once because pid_ was reset after the
// first.
int RunnerProcess::wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    if (waitpid(pid_, &status, 0) != pid_) return -1;
    pid_ = -1;
    // Death by a signal, as after killHard(), has no exit status and is reported as -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Leaves pid_ set on purpose of the later wait(), which must still reap the killed child.
void RunnerProcess::killHard() {
    if (pid_ > 0) kill(pid_, SIGKILL);
}

int RunnerProcess::run(const std::vector<std::string>& scriptLines,
                       std::vector<std::string> extraArgs) {
    if (!start(scriptLines, std::move(extraArgs))) return -1;
    return wait();
}

std::vector<TraceEntry> RunnerProcess::trace() const {
    std::vector<TraceEntry> entries;
    std::ifstream in(folder / "trace.jsonl");
    std::string line;
    while (std::getline(in, line)) {
        picojson::value v;
        // Lines that are not a whole JSON object are skipped, such as a last line cut short by a
        // kill. Indices therefore count accepted entries, not lines of the file.
        if (!picojson::parse(v, line).empty() || !v.is<picojson::object>()) continue;
        const auto& o = v.get<picojson::object>();
        TraceEntry entry;
        // A missing member or one of another type leaves the field at its default, so the entry is
        // still kept.
        if (auto it = o.find("frame"); it != o.end() && it->second.is<double>())
            entry.frame = long(it->second.get<double>());
        if (auto it = o.find("call"); it != o.end() && it->second.is<std::string>())
            entry.call = it->second.get<std::string>();
        if (auto it = o.find("args"); it != o.end() && it->second.is<picojson::array>())
            for (const auto& a : it->second.get<picojson::array>())
                entry.args.push_back(a.is<std::string>() ? a.get<std::string>() : a.serialize());
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Parses the whole trace on each call. The index returned can be passed on plus one as `from` to
// look for the next match: after a hit at 4, continue from 5.
long RunnerProcess::find(const std::string& call, const std::string& firstArg, long from) const {
    const auto entries = trace();
    for (long i = from; i < long(entries.size()); ++i)
        if (entries[i].call == call && !entries[i].args.empty() && entries[i].args[0] == firstArg)
            return i;
    return -1;
}

// Matches the complete log text; loggedContaining() accepts a part of it.
bool RunnerProcess::logged(const std::string& text) const {
    return find("log", text) >= 0;
}

bool RunnerProcess::loggedContaining(const std::string& part) const {
    for (const TraceEntry& entry : trace())
        if (entry.call == "log" && !entry.args.empty() &&
            entry.args[0].find(part) != std::string::npos)
            return true;
    return false;
}

std::map<std::string, std::string> RunnerProcess::store() const {
    std::map<std::string, std::string> values;
    sqlite3* db = nullptr;
    const auto path = (dataDir / "store.sqlite").string();
    // Read-only mode does not create a missing file, so a run that left no store gives an empty
    // map.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        // Large values have a table of their own; a file from before that has only kv.
        if (sqlite3_prepare_v2(
                db, "SELECT key, value FROM kv UNION ALL SELECT key, value FROM kv_large", -1,
                &stmt, nullptr) == SQLITE_OK ||
            sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                // SQLite converts integers to text here, so a stored 7 reads as "7". NULL becomes
                // an empty string, because std::string must not be built from a null pointer.
                auto text = [&](int col) {
                    const auto* p = sqlite3_column_text(stmt, col);
                    return p ? std::string(reinterpret_cast<const char*>(p)) : std::string();
                };
                values[text(0)] = text(1);
            }
        }
        // The statement has to be finalized before the connection can close. Finalizing null does
        // nothing, which covers the case where both prepares failed.
        sqlite3_finalize(stmt);
    }
    // Outside the if because SQLite usually hands out a handle even when opening fails, and that
    // handle must be released too.
    sqlite3_close(db);
    return values;
}

fs::path RunnerProcess::shot(const std::string& name) const {
    return folder / "shots" / (name + ".png");
}

std::string RunnerProcess::output() const {
    std::ifstream in(folder / "output.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string offlineBase() {
    return "http://127.0.0.1:" + std::to_string(closedPort()) + "/velvane/";
}

// The name must differ between runs whose results are both needed, since constructing a
// RunnerProcess on this folder wipes it.
fs::path runFolder(const std::string& name) {
    return fs::current_path() / "e2e-runs" / name;
}

// The catalogue travels as a JSON string inside the document, so its quotes and backslashes are
// escaped: {"a":1} becomes {\"a\":1}. Other characters pass unchanged, so `data` must not hold raw
// newlines or other control characters.
std::string documentWith(const std::string& data) {
    std::string escaped;
    for (char c : data) {
        if (c == '"' || c == '\\') escaped += '\\';
        escaped += c;
    }
    return R"({"isReview": "0", "version": "1.2.0", "data": ")" + escaped + "\"}";
}

std::string firstAssetStageName() {
    std::ifstream in(std::string(VELVANE_SOURCE_DIR) + "/assets/data/Stage.json");
    std::stringstream text;
    text << in.rdbuf();
    const auto s = text.str();
    // Searches the raw text and does not parse it. In "stageName": "Abc" the key starts at 0, the
    // colon is at 11 and the value's quotes are at 13 and 17, so substr(14, 3) gives Abc. This
    // relies on the key being present and the name holding no escaped quote.
    const auto key = s.find("\"stageName\"");
    const auto open = s.find('"', s.find(':', key) + 1);
    return s.substr(open + 1, s.find('"', open + 1) - open - 1);
}

std::vector<AssetQuestion> assetQuestions() {
    std::ifstream in(std::string(VELVANE_SOURCE_DIR) + "/assets/data/Stage.json");
    std::stringstream text;
    text << in.rdbuf();
    picojson::value catalogue;
    std::vector<AssetQuestion> questions;
    // Unreadable or non-array JSON gives an empty list; inside the array the members are required,
    // and at() throws when one is missing.
    if (!picojson::parse(catalogue, text.str()).empty() || !catalogue.is<picojson::array>())
        return questions;
    for (const auto& stage : catalogue.get<picojson::array>()) {
        const auto& s = stage.get<picojson::object>();
        for (const auto& section : s.at("section").get<picojson::array>()) {
            const auto& q = section.get<picojson::object>();
            if (q.at("sectionName").get<std::string>().empty()) continue;
            // The catalogue counts y down from the top of the 800-unit-high illustration.
            questions.push_back(
                {int(s.at("stageId").get<double>()),
                 int(q.at("sectionId").get<double>()),
                 s.at("illust").get<std::string>(),
                 {int(q.at("answer_x").get<double>()), int(800 - q.at("answer_y").get<double>())}});
        }
    }
    return questions;
}

// `stageName` is inserted without escaping, so it must not contain quotes or backslashes. The
// question number also forms the image name: 2 gives answer01_02.png.
std::string smallCatalogue(const std::string& stageName) {
    auto question = [](int id) {
        return "{\"sectionId\": " + std::to_string(id) + ", \"sectionName\": \"問" +
               std::to_string(id) +
               "\", \"question\": \"どこ？\", \"answer\": \"ここ\", \"answer_image\": "
               "\"answer01_0" +
               std::to_string(id) +
               ".png\", \"hint\": \"よく見て\", \"answer_x\": 100, \"answer_y\": " +
               "100, \"answer_w\": 200, \"answer_h\": 200}";
    };
    return "[{\"stageId\": 1, \"stageName\": \"" + stageName +
           "\", \"illust\": \"stage01.png\", \"section\": [" + question(1) + ", " + question(2) +
           "]}]";
}

} // namespace e2e
