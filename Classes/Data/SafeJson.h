// SafeJson: the one way outside JSON text (the stage catalogue, the app-info document) is
// parsed and read. The JSON library throws on a typed access of the wrong kind and on numbers
// out of double range, recurses without bound on nested objects and ignores text after the
// value; these functions shut every one of those doors, so hostile text can only be refused.
#pragma once

#include <picojson.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace SafeJson {

/// Largest text accepted, in bytes. A stage of the shipped catalogue takes 2.8 KB of text,
/// 5.2 KB inside an app-info document that escapes every non-ASCII character: room for 3,200
/// to 6,000 stages. The nesting and number checks hold whatever the size.
inline constexpr std::size_t kMaxTextBytes = 16u << 20;
/// Deepest nesting of arrays and objects accepted (the root array counts as 1).
inline constexpr int kMaxDepth = 64;

/// Parses `text` as exactly one JSON value followed by nothing but white space. On success
/// fills `out` and returns true; otherwise leaves `out` null, puts a short reason in `error`
/// and returns false. Never throws.
bool parse(std::string_view text, picojson::value& out, std::string& error);

/// The member `key` of `object`, or null when it has none.
const picojson::value* findMember(const picojson::object& object, const std::string& key);

/// A number truncated towards zero; false unless `value` is a number within int range.
bool toInt(const picojson::value& value, int& out);
/// A number narrowed to float; false unless `value` is a number within float range.
bool toFloat(const picojson::value& value, float& out);

} // namespace SafeJson
