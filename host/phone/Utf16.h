// Utf16: conversion between UTF-8 (the game's strings) and UTF-16 (the platform's strings).
// Characters outside the Basic Multilingual Plane become surrogate pairs and back, which the
// platform's "modified UTF-8" calls get wrong. Malformed input never fails: each bad byte of
// UTF-8 and each lone surrogate of UTF-16 becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace engine::jni {

std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

} // namespace engine::jni
