/*
 * Both forms of the report share formatLine, so the text line and the "line" entry of the JSON
 * cannot drift apart.
 */
#include "ProblemReport.h"

#include <picojson.h>

namespace catalogue {

namespace {

// A default-constructed picojson value is null, which stands for the place 0.
picojson::value placeOrNull(int place) {
    return place > 0 ? picojson::value(double(place)) : picojson::value();
}

} // namespace

std::string formatLine(const std::string& file, const Problem& problem) {
    std::string line = file + ": ";
    // The question is looked at only inside a stage: stage 2, question 3 gives "FILE: stage 2
    // question 3: what", while stage 0 leaves both out.
    if (problem.stage > 0) {
        line += "stage " + std::to_string(problem.stage);
        if (problem.question > 0) line += " question " + std::to_string(problem.question);
        line += ": ";
    }
    return line + problem.what;
}

std::string formatLines(const std::string& file, const Problems& problems) {
    std::string out;
    for (const Problem& problem : problems)
        out += formatLine(file, problem) + "\n";
    return out;
}

std::string formatJson(const std::string& file, const Problems& problems) {
    picojson::array list;
    for (const Problem& problem : problems) {
        picojson::object entry;
        entry["stage"] = placeOrNull(problem.stage);
        entry["question"] = placeOrNull(problem.question);
        entry["message"] = picojson::value(problem.what);
        entry["line"] = picojson::value(formatLine(file, problem));
        list.emplace_back(std::move(entry));
    }
    // picojson::object is a std::map, so keys are written in alphabetical order, whatever the
    // order of assignment here.
    picojson::object document;
    document["file"] = picojson::value(file);
    document["ok"] = picojson::value(problems.empty());
    document["problems"] = picojson::value(std::move(list));
    return picojson::value(std::move(document)).serialize(true);
}

} // namespace catalogue
