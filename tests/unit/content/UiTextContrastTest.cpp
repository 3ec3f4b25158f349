// Every text of the UI art is readable: at least 4.5:1 between its colour and what it is drawn
// on. Each text of the pictures (assets-src/ui/art) is drawn alone and the picture without it,
// both from the source: where the text has an outline at least two units wide on each side
// (stroke of 4 or more, painted under the fill), the outline is what it is read against,
// otherwise the picture under its glyphs. Button labels are the scheme's text colour on its
// outline (assets-src/ui/buttons.json).
#include "ContentFiles.h"

#include "SvgRaster.h"

#include <gtest/gtest.h>
#include <picojson.h>
#include <pugixml.hpp>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <vector>

namespace {

constexpr double kLeastContrast = 4.5;

struct Colour {
    double r = 0, g = 0, b = 0; // 0..1, sRGB
};

std::optional<Colour> parseColour(const std::string& text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    char* end = nullptr;
    const long v = std::strtol(text.c_str() + 1, &end, 16);
    if (*end != '\0') return std::nullopt;
    return Colour{((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
}

/// Relative luminance of an sRGB colour.
double luminance(const Colour& c) {
    const auto linear = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double contrast(const Colour& a, const Colour& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Colour blend(const Colour& top, const Colour& under, double alpha) {
    return {top.r * alpha + under.r * (1 - alpha), top.g * alpha + under.g * (1 - alpha),
            top.b * alpha + under.b * (1 - alpha)};
}

/// An attribute of the node or, as SVG inherits presentation attributes, of an ancestor.
std::string inherited(pugi::xml_node node, const char* name) {
    for (; node && node.type() == pugi::node_element; node = node.parent())
        if (pugi::xml_attribute a = node.attribute(name)) return a.value();
    return {};
}

/// Product of the opacities of the node and its ancestors, times its fill opacity.
double fillAlpha(pugi::xml_node text) {
    double alpha = text.attribute("fill-opacity").as_double(1.0);
    for (pugi::xml_node n = text; n && n.type() == pugi::node_element; n = n.parent())
        alpha *= n.attribute("opacity").as_double(1.0);
    return alpha;
}

std::string serialise(const pugi::xml_document& doc) {
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw);
    return out.str();
}

/// Path of element indices from the root to `node`, to find the same node in a copy.
std::vector<int> pathOf(pugi::xml_node node) {
    std::vector<int> path;
    for (; node.parent() && node.parent().type() != pugi::node_document; node = node.parent()) {
        int i = 0;
        for (pugi::xml_node s = node.previous_sibling(); s; s = s.previous_sibling())
            ++i;
        path.insert(path.begin(), i);
    }
    return path;
}

pugi::xml_node follow(pugi::xml_document& doc, const std::vector<int>& path) {
    pugi::xml_node node = doc.document_element();
    for (int i : path) {
        node = node.first_child();
        for (int k = 0; k < i; ++k)
            node = node.next_sibling();
    }
    return node;
}

struct Measured {
    std::string what;
    double ratio = 0;
};

/// The text at `path` of `doc` measured against what it is read on; nullopt for a text with
/// no fill or nothing under it.
std::optional<Measured> measure(const pugi::xml_document& doc, const std::vector<int>& path,
                                int width, int height) {
    pugi::xml_document glyphs, under;
    glyphs.reset(doc);
    under.reset(doc);
    pugi::xml_node text = follow(glyphs, path);
    const std::optional<Colour> fill = parseColour(inherited(text, "fill"));
    if (!fill) return std::nullopt;
    const std::string label = text.child_value();
    const double alpha = fillAlpha(text);

    const std::string stroke = inherited(text, "stroke");
    const double strokeWidth = std::atof(inherited(text, "stroke-width").c_str());
    const bool outlined = parseColour(stroke) && strokeWidth >= 4 &&
                          inherited(text, "paint-order").find("stroke") != std::string::npos;
    if (outlined)
        return Measured{label + " on its outline " + stroke,
                        contrast(blend(*fill, *parseColour(stroke), alpha), *parseColour(stroke))};

    // The glyphs alone, filled, with nothing else drawn; the picture without the text.
    for (pugi::xml_node keep = text; keep.parent().type() != pugi::node_document;
         keep = keep.parent()) {
        std::vector<pugi::xml_node> drop;
        for (pugi::xml_node s : keep.parent().children())
            if (s != keep && s.type() == pugi::node_element && std::strcmp(s.name(), "defs") != 0)
                drop.push_back(s);
        for (pugi::xml_node s : drop)
            keep.parent().remove_child(s);
    }
    text.remove_attribute("stroke");
    text.append_attribute("stroke") = "none";
    for (pugi::xml_node n = text; n.type() == pugi::node_element; n = n.parent()) {
        n.remove_attribute("opacity"); // the mask is where the glyphs are, however faint
        n.remove_attribute("fill-opacity");
    }
    pugi::xml_node gone = follow(under, path);
    gone.parent().remove_child(gone);

    std::string error;
    const auto mask = catalogue::renderAlpha(serialise(glyphs), width, height, error);
    const auto picture = catalogue::renderRgba(serialise(under), width, height, error);
    EXPECT_TRUE(mask && picture) << error;
    if (!mask || !picture) return std::nullopt;
    double r = 0, g = 0, b = 0;
    std::size_t n = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (mask->at(x, y) < 128) continue;
            const auto& p = picture->at(x, y);
            if (p.a < 128) continue; // the screen behind shows there, judged where it is shown
            r += p.r / 255.0, g += p.g / 255.0, b += p.b / 255.0, ++n;
        }
    }
    if (n == 0) return std::nullopt;
    const Colour background{r / double(n), g / double(n), b / double(n)};
    return Measured{label + " on the picture",
                    contrast(blend(*fill, background, alpha), background)};
}

TEST(UiTextContrast, EveryTextOfThePicturesReadsAgainstWhatIsUnderIt) {
    std::size_t measured = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(content::artSourcesDir() / "ui" / "art")) {
        if (entry.path().extension() != ".svg") continue;
        SCOPED_TRACE(entry.path().filename().string());
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(entry.path().c_str()));
        const pugi::xml_node root = doc.document_element();
        const int width = root.attribute("width").as_int(),
                  height = root.attribute("height").as_int();
        std::vector<std::vector<int>> texts;
        for (pugi::xpath_node found : doc.select_nodes("//*[local-name()='text']"))
            texts.push_back(pathOf(found.node()));
        for (const auto& path : texts) {
            const std::optional<Measured> m = measure(doc, path, width, height);
            if (!m) continue;
            ++measured;
            std::printf("%s: %s %.2f\n", entry.path().filename().c_str(), m->what.c_str(),
                        m->ratio);
            EXPECT_GE(m->ratio, kLeastContrast) << m->what;
        }
    }
    EXPECT_GT(measured, 10u); // the pictures' texts were found and measured
}

TEST(UiTextContrast, EveryButtonLabelReadsAgainstItsOutline) {
    const std::optional<std::string> text =
        content::readFile(content::artSourcesDir() / "ui" / "buttons.json");
    ASSERT_TRUE(text);
    picojson::value json;
    ASSERT_EQ(picojson::parse(json, *text), "");
    const picojson::object& schemes = json.get("schemes").get<picojson::object>();
    const picojson::array& buttons = json.get("buttons").get<picojson::array>();
    ASSERT_FALSE(buttons.empty());
    for (const picojson::value& button : buttons) {
        const std::string& name = button.get("scheme").get<std::string>();
        SCOPED_TRACE(button.get("path").get<std::string>() + " (" + name + ")");
        const auto scheme = schemes.find(name);
        ASSERT_NE(scheme, schemes.end());
        const std::optional<Colour> label = parseColour(scheme->second.get("label").to_str());
        const std::optional<Colour> outline = parseColour(scheme->second.get("shade").to_str());
        ASSERT_TRUE(label && outline);
        EXPECT_GE(contrast(*label, *outline), kLeastContrast);
    }
}

} // namespace
