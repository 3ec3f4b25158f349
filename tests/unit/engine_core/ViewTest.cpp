/*
 * Checks how a View fits a 640 x 1136 design area into frames of other shapes, and how it converts
 * points between the two. One scale serves both axes and the spare pixels are split evenly into
 * bands, so the conversions must allow for a band offset as well as the scale. Frame pixels count
 * down from the top, design points up from the bottom.
 */
#include "engine/core/View.h"

#include <gtest/gtest.h>

namespace {

using engine::Rect;
using engine::Size;
using engine::Vec2;
using engine::View;

TEST(ViewTest, ShowAllFitsTheDesignAreaWithOneScaleAndCentredBands) {
    // The scale is the smaller of width / 640 and height / 1136. For 1080 x 1920 that is 1.6875
    // against 1.690, so the width decides: the viewport is 1136 x 1.6875 = 1917 high and the 3
    // spare pixels give 1.5 above and below.
    const struct {
        Size frame;
        float scale;
        Rect viewport; // pixels, origin top-left
    } cases[] = {
        {{640, 1136}, 1.0f, {0, 0, 640, 1136}},
        {{1080, 1920}, 1.6875f, {0, 1.5f, 1080, 1917}}, // thin bands top and bottom
        {{1536, 2048}, 2048.0f / 1136, {191.0986f, 0, 1153.8028f, 2048}}, // bands left and right
        {{320, 568}, 0.5f, {0, 0, 320, 568}},
        {{1136, 640}, 640.0f / 1136, {387.7183f, 0, 360.5634f, 640}}, // held sideways
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame.width << " x " << c.frame.height);
        View view;
        view.setFrameSize(c.frame);
        view.setDesignResolutionSize({640, 1136});
        EXPECT_NEAR(view.getScale(), c.scale, 1e-5f);
        const Rect viewport = view.getViewportInPixels();
        EXPECT_NEAR(viewport.origin.x, c.viewport.origin.x, 1e-2f);
        EXPECT_NEAR(viewport.origin.y, c.viewport.origin.y, 1e-2f);
        EXPECT_NEAR(viewport.size.width, c.viewport.size.width, 1e-2f);
        EXPECT_NEAR(viewport.size.height, c.viewport.size.height, 1e-2f);
        // The bands never change the visible size: it stays the design size for every frame.
        EXPECT_EQ(view.getVisibleSize(), Size(640, 1136));
    }
    View view;
    view.setFrameSize({1536, 2048});
    view.setDesignResolutionSize({640, 1136});
    EXPECT_NEAR(view.getScale(), 1.8028f, 1e-4f);
}

TEST(ViewTest, FramePixelsAndDesignPointsConvertBothWays) {
    View view;
    view.setFrameSize({1536, 2048});
    view.setDesignResolutionSize({640, 1136});
    // The height decides here, so s is about 1.8028 and each side band is about 191.1 pixels wide.
    const float s = 2048.0f / 1136, band = (1536 - 640 * s) / 2;
    const struct {
        Vec2 pixel, design;
    } cases[] = {
        {{768, 1024}, {320, 568}},          // centre
        {{band, 2048}, {0, 0}},             // bottom-left corner of the design area
        {{band + 640 * s, 0}, {640, 1136}}, // top-right corner
        {{0, 0}, {-band / s, 1136}},        // in the left band: outside the design area
    };
    for (const auto& c : cases) {
        // By hand, x is (pixel.x - band) / s and y is (2048 - pixel.y) / s. Pixel (768, 1024)
        // gives (320, 568), and pixel x = 0 gives about -106: points in the bands are not clamped.
        const Vec2 d = view.frameToDesign(c.pixel);
        EXPECT_NEAR(d.x, c.design.x, 1e-2f);
        EXPECT_NEAR(d.y, c.design.y, 1e-2f);
        const Vec2 p = view.designToFrame(c.design);
        EXPECT_NEAR(p.x, c.pixel.x, 1e-2f);
        EXPECT_NEAR(p.y, c.pixel.y, 1e-2f);
    }
}

TEST(ViewTest, KeepsNameAndFrameInterval) {
    View view;
    view.setName("Velvane");
    view.setFrameInterval(1.0f / 30);
    EXPECT_EQ(view.getName(), "Velvane");
    EXPECT_FLOAT_EQ(view.getFrameInterval(), 1.0f / 30);
    view.setFrameSize({0, 0}); // a minimised window: no division by zero
    EXPECT_EQ(view.getScale(), 1.0f);
}

} // namespace
