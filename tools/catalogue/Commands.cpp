/*
 * Turns a command line into one of four commands and an exit code. Help and version are answered
 * first; otherwise the arguments are parsed, the asset lookup is pointed at its folder and the
 * command runs, in that order, because the checks find images and the font through that folder.
 * The commands share examine, which reads, loads and checks the catalogue, and differ in how much
 * they tolerate of what it finds. Findings about the catalogue go to the normal output with code
 * 1, while bad arguments and outputs that cannot be written go to the error stream with code 2.
 */
#include "Commands.h"

#include "AppInfoDocument.h"
#include "AssetFolder.h"
#include "CatalogueChecks.h"
#include "CatalogueLoader.h"
#include "ContactSheet.h"
#include "PlaythroughScript.h"
#include "ProblemReport.h"
#include "engine/core/Ref.h"
#include "engine/platform/BuildInfo.h"

#include <cstdlib>
#include <fstream>
#include <ostream>

namespace catalogue {

namespace {

constexpr int kPassed = 0;
constexpr int kProblems = 1;
// Covers more than bad arguments: a missing list row image and an output file that cannot be
// written end with this code too.
constexpr int kUsage = 2;

/// The row image of the stage and question lists; its height spaces the rows.
constexpr const char* kListRowImage = "image/stage/stage_close.png";
/// Most passes of a play-through script (a soak of 60,000 questions of the shipped game).
constexpr long kMaxPasses = 1000;

const char* const kUsageText =
    "usage: velvane-catalogue check [--assets DIR] [--art DIR] [--browser-font FONT] [--json] "
    "FILE\n"
    "       velvane-catalogue sheet [--assets DIR] FILE OUT.png\n"
    "       velvane-catalogue wrap  [--assets DIR] [--version V] [--review] FILE OUT.json\n"
    "       velvane-catalogue play  [--assets DIR] [--passes N] FILE OUT.jsonl\n"
    "       velvane-catalogue --version | --help\n";

struct Arguments {
    std::string command;
    std::string assets;
    CheckOptions options; ///< --art DIR: the art sources, for the checks of the evidence
    bool json = false;
    AppInfoFields fields;
    int passes = 1;                 ///< play: times the whole catalogue is played in the one run
    std::vector<std::string> files; ///< FILE, then OUT for sheet, wrap and play
};

/// False, with the reason in `error`, when the arguments do not make a command.
bool parseArguments(const std::vector<std::string>& args, Arguments& parsed, std::string& error) {
    if (args.empty()) {
        error = "no command given";
        return false;
    }
    // The command must come first; after it, options and file names may be mixed in any order.
    parsed.command = args[0];
    const bool check = parsed.command == "check", wrap = parsed.command == "wrap";
    if (!check && !wrap && parsed.command != "sheet" && parsed.command != "play") {
        error = "unknown command \"" + parsed.command + "\"";
        return false;
    }
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An option that lacks its value, or belongs to another command, matches none of the
        // branches below and ends in the "unknown or incomplete" error: "check FILE --art" and
        // "sheet --json" both do. A value is taken as it stands, even when it begins with a dash.
        const bool hasValue = i + 1 < args.size();
        if (arg == "--assets" && hasValue) {
            parsed.assets = args[++i];
        } else if (arg == "--art" && check && hasValue) {
            parsed.options.artFolder = args[++i];
        } else if (arg == "--browser-font" && check && hasValue) {
            parsed.options.browserFont = args[++i];
        } else if (arg == "--json" && check) {
            parsed.json = true;
        } else if (arg == "--version" && wrap && hasValue) {
            parsed.fields.version = args[++i];
        } else if (arg == "--review" && wrap) {
            parsed.fields.isReview.assign(1, '1');
        } else if (arg == "--passes" && parsed.command == "play" && hasValue) {
            const std::string& value = args[++i];
            char* end = nullptr;
            const long passes = std::strtol(value.c_str(), &end, 10);
            // "12x" is refused because the parse stops at the x. An empty value needs its own
            // test, since there the parse stops at the terminating NUL as if all had been read. A
            // number too large for long comes back as the largest long and fails the upper limit,
            // so the cast to int below cannot lose anything.
            if (value.empty() || *end != '\0' || passes < 1 || passes > kMaxPasses) {
                error = "--passes takes a number from 1 to " + std::to_string(kMaxPasses);
                return false;
            }
            parsed.passes = int(passes);
        } else if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown or incomplete option \"" + arg + "\" for " + parsed.command;
            return false;
        } else {
            // A lone "-" also lands here and counts as a file name.
            parsed.files.push_back(arg);
        }
    }
    const std::size_t wanted = check ? 1 : 2;
    if (parsed.files.size() != wanted) {
        error =
            parsed.command + " takes " + (check ? "one file" : "a catalogue and an output file");
        return false;
    }
    // Must follow the count check, which guarantees files[0] exists. For
    // "game/assets/data/list.json" the default is "game/assets".
    if (parsed.assets.empty()) parsed.assets = defaultAssetFolder(parsed.files[0]);
    return true;
}

/// The catalogue as the game loads it and the problems the checks find in it. A file that
/// cannot be read or that the game refuses is the one problem.
struct Examined {
    // Can be loaded although problems is not empty, which is how sheet can draw a catalogue that
    // has faults.
    LoadedCatalogue catalogue;
    Problems problems;
    std::vector<std::string> notes;
};

/// The problem line of a document the game would refuse.
std::string wrappedRefusal(const std::string& document, const std::string& refusal) {
    return "the game refuses its app-info document (" + std::to_string(document.size()) +
           " bytes): " + refusal;
}

// Each step runs only if the one before it passed, so a read error, a refusal by the game or a
// refused document stands as the single problem. The content checks, which can give many problems,
// come last.
Examined examine(const std::string& file, const CheckOptions& options = {}) {
    Examined result;
    std::string error;
    const std::optional<std::string> text = readCatalogueFile(file, error);
    if (!text) {
        result.problems.push_back(Problem{0, 0, error});
        return result;
    }
    result.catalogue = loadAsTheGameDoes(*text);
    if (!result.catalogue.loaded) {
        result.problems.push_back(
            Problem{0, 0, "the game refuses it: " + result.catalogue.refusal});
        return result;
    }
    // The game takes the catalogue inside an app-info document, which is larger.
    const std::string document = wrapCatalogue(*text, AppInfoFields());
    // Tested here with the default fields; wrap tests again with the fields it was given.
    if (const std::string refusal = documentRefusal(document, *text); !refusal.empty()) {
        result.problems.push_back(Problem{0, 0, wrappedRefusal(document, refusal)});
        return result;
    }
    // The only step that fills notes, so they stay empty after any early return.
    result.problems = checkCatalogue(result.catalogue.stages, options, &result.notes);
    return result;
}

/// "1 stage", "2 stages".
std::string counted(std::size_t n, const char* noun) {
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

bool writeFile(const std::string& path, const std::string& contents) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << contents;
    // Closing flushes what is still buffered, so a write that fails late, as on a full disk, shows
    // in the state returned below. A file that could not be opened has already set that state.
    file.close();
    return bool(file);
}

int check(const Arguments& args, std::ostream& out) {
    const std::string& file = args.files[0];
    const Examined examined = examine(file, args.options);
    out << (args.json ? formatJson(file, examined.problems) : formatLines(file, examined.problems));
    // Notes are left out in JSON mode, so the output there is formatJson's text and nothing else.
    if (!args.json)
        for (const std::string& note : examined.notes)
            out << file << ": " << note << "\n";
    return examined.problems.empty() ? kPassed : kProblems;
}

int sheet(const Arguments& args, std::ostream& out, std::ostream& err) {
    const std::string& file = args.files[0];
    const Examined examined = examine(file);
    // Only a catalogue that did not load stops the sheet. Other problems are handed to the drawing
    // and counted in the summary, and the command still ends with kPassed.
    if (!examined.catalogue.loaded) {
        out << formatLines(file, examined.problems);
        return kProblems;
    }
    std::size_t questions = 0;
    for (const auto& stage : examined.catalogue.stages)
        questions += stage.sections.size();
    const std::string summary = file + ": " + counted(examined.catalogue.stages.size(), "stage") +
                                ", " + counted(questions, "question") + ", " +
                                counted(examined.problems.size(), "problem");
    std::string error;
    if (!renderContactSheet(examined.catalogue.stages, examined.problems, summary, args.files[1],
                            error)) {
        err << "velvane-catalogue: " << error << "\n";
        return kUsage;
    }
    out << summary << "; sheet written to " << args.files[1] << "\n";
    return kPassed;
}

int wrap(const Arguments& args, std::ostream& out, std::ostream& err) {
    const std::string& file = args.files[0];
    const Examined examined = examine(file);
    // Stricter than sheet: a single problem of any kind means that no document is written.
    if (!examined.problems.empty()) {
        out << formatLines(file, examined.problems);
        return kProblems;
    }
    std::string error;
    // Read again because examine hands back the records and not the text, and the document must
    // carry the text byte for byte.
    const std::string text = readCatalogueFile(file, error).value_or("");
    const std::string document = wrapCatalogue(text, args.fields);
    // The given version goes into the document and changes its size, so passing examine's test
    // with the default fields does not settle this one.
    if (const std::string refusal = documentRefusal(document, text); !refusal.empty()) {
        out << formatLines(file, {Problem{0, 0, wrappedRefusal(document, refusal)}});
        return kProblems;
    }
    if (!writeFile(args.files[1], document)) {
        err << "velvane-catalogue: cannot write " << args.files[1] << "\n";
        return kUsage;
    }
    out << "app-info document written to " << args.files[1] << "\n";
    return kPassed;
}

int play(const Arguments& args, std::ostream& out, std::ostream& err) {
    const std::string& file = args.files[0];
    const Examined examined = examine(file);
    if (!examined.problems.empty()) {
        out << formatLines(file, examined.problems);
        return kProblems;
    }
    // The script writer needs the row height, so a missing image ends the command before any
    // script is made. It counts as a setup error, not as a problem of the catalogue.
    const std::optional<engine::Size> row = imageSize(kListRowImage);
    if (!row) {
        err << "velvane-catalogue: " << kListRowImage << " is missing\n";
        return kUsage;
    }
    std::string error;
    const std::optional<PlaythroughScript> script =
        writePlaythroughScript(examined.catalogue.stages, row->height, error, args.passes);
    // No script means the catalogue cannot be played through as it is, so the reason goes to the
    // normal output like other findings.
    if (!script) {
        out << file << ": " << error << "\n";
        return kProblems;
    }
    std::string text;
    // Every line gets its newline, the last one included.
    for (const std::string& line : script->lines)
        text += line + "\n";
    if (!writeFile(args.files[1], text)) {
        err << "velvane-catalogue: cannot write " << args.files[1] << "\n";
        return kUsage;
    }
    out << "play-through script written to " << args.files[1] << ": "
        << counted(std::size_t(script->questions), "question") << ", "
        << counted(std::size_t(script->trapAds), "rectangle-ad overlay") << ", "
        << counted(std::size_t(script->interstitials), "interstitial") << "\n";
    return kPassed;
}

} // namespace

int runCatalogueTool(const std::vector<std::string>& argList, std::ostream& out,
                     std::ostream& err) {
    // Recognised only as the sole argument; "check --help" is reported as an unknown option.
    if (argList.size() == 1 && (argList[0] == "--help" || argList[0] == "-h")) {
        out << kUsageText;
        return kPassed;
    }
    // On its own this prints the tool's version; after wrap the same option sets the version
    // written into the document.
    if (argList.size() == 1 && argList[0] == "--version") {
        out << engine::versionLine("velvane-catalogue") << "\n";
        return kPassed;
    }
    Arguments args;
    std::string error;
    if (!parseArguments(argList, args, error)) {
        err << "velvane-catalogue: " << error << "\n" << kUsageText;
        return kUsage;
    }
    // Has to come before any command, since it also starts the image and font readers that the
    // checks use.
    if (!useAssetFolder(args.assets)) {
        err << "velvane-catalogue: " << args.assets << " is not a folder\n";
        return kUsage;
    }
    // parseArguments lets only these four names through, so exactly one branch below replaces this
    // starting value.
    int code = kUsage;
    if (args.command == "check") code = check(args, out);
    if (args.command == "sheet") code = sheet(args, out, err);
    if (args.command == "wrap") code = wrap(args, out, err);
    if (args.command == "play") code = play(args, out, err);
    // Reached after failed commands too, because they return their code instead of exiting.
    engine::AutoreleasePool::drain();
    return code;
}

} // namespace catalogue
