// Builders of catalogue texts for the data tests, so that each case shows only what it varies.
#pragma once

#include <picojson.h>

#include <string>
#include <vector>

namespace catalogue {

/// A question object with every key set; the answer rectangle is (10, 20) 30 × 40 as stored.
inline picojson::object question(double id, const std::string& name = "Q") {
    picojson::object q;
    q["sectionId"] = picojson::value(id);
    q["sectionName"] = picojson::value(name);
    q["question"] = picojson::value("question " + name);
    q["answer"] = picojson::value("answer " + name);
    q["answer_image"] = picojson::value(std::string("answer.png"));
    q["hint"] = picojson::value("hint " + name);
    q["answer_x"] = picojson::value(10.0);
    q["answer_y"] = picojson::value(20.0);
    q["answer_w"] = picojson::value(30.0);
    q["answer_h"] = picojson::value(40.0);
    return q;
}

/// A question that is only a placeholder: an empty "sectionName" and nothing else.
inline picojson::object placeholder() {
    picojson::object q;
    q["sectionName"] = picojson::value(std::string());
    return q;
}

inline picojson::object stage(double id, std::vector<picojson::object> questions,
                              const std::string& name = "S") {
    picojson::array section;
    for (picojson::object& q : questions)
        section.emplace_back(std::move(q));
    picojson::object s;
    s["stageId"] = picojson::value(id);
    s["stageName"] = picojson::value(name);
    s["illust"] = picojson::value(std::string("illust.png"));
    s["section"] = picojson::value(std::move(section));
    return s;
}

/// Questions with ids 1 … count.
inline std::vector<picojson::object> questions(int count) {
    std::vector<picojson::object> list;
    for (int id = 1; id <= count; ++id)
        list.push_back(question(id, "Q" + std::to_string(id)));
    return list;
}

inline std::string text(std::vector<picojson::object> stages) {
    picojson::array root;
    for (picojson::object& s : stages)
        root.emplace_back(std::move(s));
    return picojson::value(std::move(root)).serialize();
}

} // namespace catalogue
