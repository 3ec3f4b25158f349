/*
 * Turns a particle file into ParticleSettings in two steps: readDictionary collects the top-level
 * pairs by key and type, then readParticleFile looks up each setting it knows. A missing,
 * mistyped, malformed or out-of-range value leaves the struct's own default in place, while a file
 * that cannot be found, read or parsed gives nullopt and a log line.
 */
#include "engine/render/ParticleFile.h"

#include "engine/platform/Files.h"
#include "engine/platform/Log.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace engine {

namespace {

constexpr std::size_t kMaxFileBytes = 1u << 20;

/// The values of the top-level dictionary: numbers and strings by key.
struct Dictionary {
    // Kept apart by type, so a number written as a string is not found here and the default
    // applies. A repeated key keeps its last usable value.
    std::map<std::string, double> numbers;
    std::map<std::string, std::string> strings;

    /// The number under `key` within [low, high], else `fallback`.
    float number(const char* key, float fallback, float low, float high) const {
        // NaN would pass both range comparisons, hence the isfinite test. Out of range means the
        // fallback, not the nearest limit: maxParticles 20000 gives 100, not 10000.
        auto found = numbers.find(key);
        if (found == numbers.end() || !std::isfinite(found->second)) return fallback;
        if (found->second < low || found->second > high) return fallback;
        return float(found->second);
    }
};

// strtod skips leading white space and the loop skips it at the end, so " 12 " is 12; "12px" and
// an empty text give nullopt.
std::optional<double> parseNumber(const char* text) {
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text) return std::nullopt;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')
        ++end;
    if (*end != '\0') return std::nullopt;
    return value;
}

Dictionary readDictionary(const pugi::xml_node& dict) {
    Dictionary out;
    std::string key;
    bool haveKey = false;
    for (pugi::xml_node node = dict.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element) continue;
        const std::string tag = node.name();
        if (tag == "key") {
            key = node.child_value();
            haveKey = true;
            continue;
        }
        if (!haveKey) continue;
        // The key is used up whatever the value's type, so an ignored value cannot pass its key on
        // to the next element.
        haveKey = false;
        if (tag == "real" || tag == "integer") {
            if (auto value = parseNumber(node.child_value())) out.numbers[key] = *value;
        } else if (tag == "string") {
            out.strings[key] = node.child_value();
        }
        // Anything else (true, false, data, arrays) is a type no key here uses: ignored.
    }
    return out;
}

// Works in place: color holds the defaults on entry, and a channel keeps its own when its key,
// such as startColorRed, gives nothing usable.
void readColor(const Dictionary& d, const char* prefix, float (&color)[4]) {
    static const char* channels[4] = {"Red", "Green", "Blue", "Alpha"};
    for (int i = 0; i < 4; ++i)
        color[i] = d.number((std::string(prefix) + channels[i]).c_str(), color[i], 0, 1);
}

} // namespace

std::optional<ParticleSettings> readParticleFile(const std::string& name, std::string& fullPath) {
    fullPath = Files::getInstance().fullPathForFilename(name);
    if (fullPath.empty()) {
        Log::print("particle file not found: %s", name.c_str());
        return std::nullopt;
    }
    const auto contents = Files::getInstance().getContents(name, kMaxFileBytes);
    if (!contents) {
        Log::print("cannot read particle file %s", name.c_str());
        return std::nullopt;
    }
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(contents->data(), contents->size());
    const pugi::xml_node dict = doc.child("plist").child("dict");
    if (!parsed || !dict) {
        Log::print("particle file %s is not a property list", name.c_str());
        return std::nullopt;
    }
    const Dictionary d = readDictionary(dict);
    constexpr float kBig = 1e6f;
    ParticleSettings s;
    s.maxParticles = int(d.number("maxParticles", float(s.maxParticles), 0, 10000));
    s.duration = d.number("duration", s.duration, -1, kBig);
    // A value such as -0.5 passes the range and becomes -1, so "forever" has one form.
    if (s.duration < 0) s.duration = -1;
    // The lower limit keeps rate() from dividing by zero.
    s.life = d.number("particleLifespan", s.life, 0.001f, kBig);
    s.lifeVariance = d.number("particleLifespanVariance", s.lifeVariance, 0, kBig);
    // The fallback is not range-checked, so a missing rate stays -1 and rate() works it out: 100
    // particles over 1 second give 100 per second. A given 0 stays 0 and emits nothing.
    s.emissionRate = d.number("emissionRate", s.emissionRate, 0, 100000);
    s.angle = d.number("angle", s.angle, -kBig, kBig);
    s.angleVariance = d.number("angleVariance", s.angleVariance, -kBig, kBig);
    s.speed = d.number("speed", s.speed, -kBig, kBig);
    s.speedVariance = d.number("speedVariance", s.speedVariance, -kBig, kBig);
    s.gravity.x = d.number("gravityx", s.gravity.x, -kBig, kBig);
    s.gravity.y = d.number("gravityy", s.gravity.y, -kBig, kBig);
    s.sourceVariance.x = d.number("sourcePositionVariancex", s.sourceVariance.x, -kBig, kBig);
    s.sourceVariance.y = d.number("sourcePositionVariancey", s.sourceVariance.y, -kBig, kBig);
    s.startSize = d.number("startParticleSize", s.startSize, 0, kBig);
    s.startSizeVariance = d.number("startParticleSizeVariance", s.startSizeVariance, 0, kBig);
    // -1 is let in as the mark for keeping the start size; emitOne takes any negative value that
    // way.
    s.finishSize = d.number("finishParticleSize", s.finishSize, -1, kBig);
    s.finishSizeVariance = d.number("finishParticleSizeVariance", s.finishSizeVariance, 0, kBig);
    readColor(d, "startColor", s.startColor);
    readColor(d, "startColorVariance", s.startColorVariance);
    readColor(d, "finishColor", s.finishColor);
    readColor(d, "finishColorVariance", s.finishColorVariance);
    s.rotationStart = d.number("rotationStart", s.rotationStart, -kBig, kBig);
    s.rotationStartVariance =
        d.number("rotationStartVariance", s.rotationStartVariance, -kBig, kBig);
    s.rotationEnd = d.number("rotationEnd", s.rotationEnd, -kBig, kBig);
    s.rotationEndVariance = d.number("rotationEndVariance", s.rotationEndVariance, -kBig, kBig);
    if (auto found = d.strings.find("textureFileName"); found != d.strings.end())
        s.textureFileName = found->second;
    return s;
}

} // namespace engine
