#include "StageArt.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace catalogue {

namespace {

std::string evidenceId(int question) {
    return "q" + std::to_string(question);
}

// Gives the first match in document order, or a null node, which tests false, when there is none.
pugi::xml_node findById(const pugi::xml_document& doc, const std::string& id) {
    return doc.find_node([&](pugi::xml_node node) {
        return node.type() == pugi::node_element && id == node.attribute("id").value();
    });
}

// Compares whole whitespace-separated tokens, so "wall setting" matches "setting" but "settings"
// does not.
bool hasClass(pugi::xml_node node, const char* name) {
    std::istringstream classes(node.attribute("class").value());
    std::string token;
    while (classes >> token)
        if (token == name) return true;
    return false;
}

bool isDefinitions(pugi::xml_node node) {
    return std::strcmp(node.name(), "defs") == 0 || std::strcmp(node.name(), "style") == 0;
}

// The whole attribute must be a number: "12px" and "50%" leave characters behind, and a missing
// attribute reads as an empty string, so all three give nullopt.
std::optional<float> number(pugi::xml_node node, const char* name) {
    const char* text = node.attribute(name).value();
    char* end = nullptr;
    const float value = std::strtof(text, &end);
    if (end == text || *end != '\0') return std::nullopt;
    return value;
}

/// The outermost elements under `node` that are the evidence `id` or part of the setting.
void collectOthers(pugi::xml_node node, const std::string& id, std::vector<pugi::xml_node>& drop) {
    // A matched element is not searched further. Its descendants go with it, and listing one as
    // well would leave a handle to a node already destroyed when the caller removes the list.
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        if (id == child.attribute("id").value() || hasClass(child, "setting"))
            drop.push_back(child);
        else
            collectOthers(child, id, drop);
    }
}

/// Why `doc` is too deep or too large for the checks to take apart and draw (they walk it,
/// and the drawing library recurses, once a level); empty when it is within both bounds.
/// Walked without recursion.
std::string outOfBounds(const pugi::xml_document& doc) {
    std::size_t elements = 0;
    int depth = 1; // of `node`: elements open around it, itself included
    pugi::xml_node node = doc.first_child();
    while (node) {
        if (node.type() == pugi::node_element) {
            if (++elements > kMaxArtElements)
                return "it has more than " + std::to_string(kMaxArtElements) + " elements";
            if (depth > kMaxArtDepth)
                return "elements nest deeper than " + std::to_string(kMaxArtDepth);
        }
        if (node.first_child()) {
            node = node.first_child();
            ++depth;
            continue;
        }
        while (node && node != doc && !node.next_sibling()) {
            node = node.parent();
            --depth;
        }
        node = node == doc ? pugi::xml_node() : node.next_sibling();
    }
    return {};
}

std::string serialise(const pugi::xml_document& doc) {
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw);
    return out.str();
}

} // namespace

// The special members are defined here because the header only declares xml_document, and
// unique_ptr needs the complete type to delete it.
StageArt::StageArt() : doc_(std::make_unique<pugi::xml_document>()) {}
StageArt::StageArt(StageArt&&) noexcept = default;
StageArt& StageArt::operator=(StageArt&&) noexcept = default;
StageArt::~StageArt() = default;

std::optional<StageArt> StageArt::read(const std::string& path, std::string& error) {
    StageArt art;
    const pugi::xml_parse_result parsed = art.doc_->load_file(path.c_str());
    if (!parsed) {
        error = path + ": " + parsed.description();
        return std::nullopt;
    }
    if (const std::string bound = outOfBounds(*art.doc_); !bound.empty()) {
        error = path + ": " + bound;
        return std::nullopt;
    }
    return art;
}

std::optional<AnswerRect> StageArt::evidenceRect(int question) const {
    const pugi::xml_node node = findById(*doc_, evidenceId(question));
    if (!node) return std::nullopt;
    const auto x = number(node, "x"), y = number(node, "y");
    const auto w = number(node, "width"), h = number(node, "height");
    if (!x || !y || !w || !h) return std::nullopt;
    // The drawing counts y down from the top; the game counts it up from the bottom.
    return AnswerRect{{*x + *w / 2, kIllustSize.height - (*y + *h / 2)}, {*w, *h}};
}

std::string StageArt::evidenceAlone(int question) const {
    pugi::xml_document copy;
    // reset copies the whole tree, so the removals below leave doc_ as it was.
    copy.reset(*doc_);
    pugi::xml_node keep = findById(copy, evidenceId(question));
    if (!keep) return {};
    // Up from the evidence to the root, every sibling drawn beside it goes.
    for (; keep.parent() && keep.parent().type() != pugi::node_document; keep = keep.parent()) {
        // Siblings are gathered first and removed afterwards, since removing a node while
        // iterating over it would invalidate the iterator. The ancestors themselves stay, with
        // their attributes, so a transform on an enclosing group still applies.
        std::vector<pugi::xml_node> drop;
        for (pugi::xml_node sibling : keep.parent().children())
            if (sibling != keep && sibling.type() == pugi::node_element && !isDefinitions(sibling))
                drop.push_back(sibling);
        for (pugi::xml_node node : drop)
            keep.parent().remove_child(node);
    }
    return serialise(copy);
}

std::string StageArt::otherObjects(int question) const {
    pugi::xml_document copy;
    copy.reset(*doc_);
    std::vector<pugi::xml_node> drop;
    // The search starts below the root element, so the root is never dropped, even if it has the
    // class "setting".
    collectOthers(copy.document_element(), evidenceId(question), drop);
    for (pugi::xml_node node : drop)
        node.parent().remove_child(node);
    return serialise(copy);
}

} // namespace catalogue
