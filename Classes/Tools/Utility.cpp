/*
 * Makes a label and splits the colour between two settings: {255, 0, 0, 128} gives pure red text
 * and a label opacity of 128.
 */
#include "Utility.h"

engine::Label* Utility::createCustomLabel(std::string text, float fontSize, float width,
                                          engine::Color4B colour) {
    const std::string shown(text.c_str());
    engine::Label* label = engine::Label::create(shown, kFontPath, fontSize, width,
                                                 engine::TextHAlign::Left, engine::TextVAlign::Top);
    if (!label) return nullptr;
    label->setWrapWidth(width);
    label->setTextColor(engine::Color3B{colour.r, colour.g, colour.b});
    label->setOpacity(colour.a);
    return label;
}
