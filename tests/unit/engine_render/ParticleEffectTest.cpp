// ParticleEffect: reading particle files (defaults for missing or mistyped keys), emission,
// drawing, and removal when finished.
#include "RenderTestSupport.h"

#include "engine/platform/Log.h"
#include "engine/render/ParticleEffect.h"

namespace render_test {
namespace {

using engine::ParticleEffect;
using engine::RefPtr;

// Puts the entries inside the smallest property list the tests need. They go in as raw XML,
// unescaped and unchecked, so a test can pass a value without its key or a key without its value.
std::string plist(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries +
           "</dict></plist>\n";
}

// Every number is written as a real with six decimals, counts included: 50 becomes 50.000000.
// Tests that need an integer element or malformed digits spell out the XML themselves.
std::string real(const std::string& key, double value) {
    return "<key>" + key + "</key><real>" + std::to_string(value) + "</real>";
}

class ParticleEffectTest : public RenderTest {
protected:
    /// Runs `seconds` of frames.
    void run(float seconds) { driver_.stepSeconds(seconds); }
};

// Emission for 0.2 s at 100 per second gives about 20 particles, well below the maximum of 50. The
// last is born near 0.2 s and lives 0.3 s, so everything is over by about 0.5 s. The three runs
// stop at 0.1, 0.25 and 0.65 s: while emitting, while fading out and after the end.
TEST_F(ParticleEffectTest, ShortEffectRemovesItselfWhenDone) {
    writeImage("spark.png", 8, 8, kWhite);
    const std::string file = writeFile(
        "particle/sparkle.plist",
        plist(real("maxParticles", 50) + real("duration", 0.2) + real("particleLifespan", 0.3) +
              real("emissionRate", 100) + real("speed", 50) + real("angleVariance", 180) +
              "<key>textureFileName</key><string>spark.png</string>"));
    // The test holds its own reference because the scene lets go of the effect when it removes
    // itself, and the effect is still queried after that.
    RefPtr<ParticleEffect> effect = ParticleEffect::create(file);
    ASSERT_TRUE(effect);
    effect->setAutoRemoveOnFinish(true);
    effect->setPosition(100, 100);
    scene_->addChild(effect.get());
    run(0.1f);
    EXPECT_TRUE(effect->isActive());
    EXPECT_GT(effect->getParticleCount(), 5u);
    // The effect is the only child of the scene, so the frame's quad count must equal the live
    // particles, one quad each.
    EXPECT_EQ(renderer_->quadsThisFrame(), effect->getParticleCount());
    run(0.15f);
    EXPECT_FALSE(effect->isActive()); // emission ended at 0.2 s; particles still live
    EXPECT_GT(effect->getParticleCount(), 0u);
    EXPECT_EQ(effect->getParent(), scene_);
    run(0.4f);
    EXPECT_EQ(effect->getParticleCount(), 0u);
    EXPECT_EQ(effect->getParent(), nullptr);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

TEST_F(ParticleEffectTest, ParticlesAreDrawnAroundTheEffect) {
    writeImage("dot.png", 4, 4, kWhite);
    // Still particles of size 20 on the spot: the middle of the effect turns white.
    const std::string file =
        writeFile("still.plist", plist(real("maxParticles", 5) + real("particleLifespan", 10) +
                                       real("emissionRate", 100) + real("startParticleSize", 20) +
                                       real("finishColorAlpha", 1) +
                                       "<key>textureFileName</key><string>dot.png</string>"));
    ParticleEffect* effect = ParticleEffect::create(file);
    ASSERT_NE(effect, nullptr);
    effect->setPosition(60, 140);
    scene_->addChild(effect);
    // At 100 per second the maximum of 5 is reached after 0.05 s, and the 10 s lifespan keeps all
    // five alive for the check.
    run(0.5f);
    EXPECT_EQ(effect->getParticleCount(), 5u);
    expectPixel({60, 140}, kWhite);
    // A size of 20 reaches about 10 units each way from the centre. The point 8 across and 8 down
    // is inside the square but would be outside a circle of that radius; 14 across is outside
    // both.
    expectPixel({60 + 8, 140 - 8}, kWhite);
    expectPixel({60 + 14, 140}, kBlack);
}

TEST_F(ParticleEffectTest, MissingOrMistypedKeysUseTheirDefaults) {
    // Fast emission of long-lived particles, so the count shows the maximum exactly.
    const std::string base = real("emissionRate", 1000) + real("particleLifespan", 10);
    struct Case {
        const char* name;
        std::string entries;
        std::size_t particles;        // the default maximum is 100
        bool activeAfterThreeSeconds; // the default duration is forever
    };
    // A bad entry must not spoil its neighbours. In "key without a value" the maximum falls back
    // to 100 while the duration after it is still read, so emission has ended by 3 s.
    const Case cases[] = {
        {"nothing else", "", 100, true},
        {"mistyped maximum", "<key>maxParticles</key><string>lots</string>", 100, true},
        {"mistyped duration", "<key>duration</key><string>0.1</string>", 100, true},
        {"value without a key", "<real>3</real>" + real("maxParticles", 10), 10, true},
        {"key without a value", "<key>maxParticles</key>" + real("duration", 0.5), 100, false},
        {"number out of range", "<key>maxParticles</key><real>1e99999</real>", 100, true},
        {"negative maximum", real("maxParticles", -5), 100, true},
        {"not a number", "<key>maxParticles</key><real>12abc</real>", 100, true},
        {"integer element", "<key>maxParticles</key><integer>7</integer>", 7, true},
        {"missing texture", "<key>textureFileName</key><string>none.png</string>", 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rewrites the same file name, so the counts are right only if create reads the
        // new contents each time.
        const std::string file = writeFile("case.plist", plist(base + c.entries));
        ParticleEffect* effect = ParticleEffect::create(file);
        ASSERT_NE(effect, nullptr);
        scene_->addChild(effect);
        run(1);
        EXPECT_EQ(effect->getParticleCount(), c.particles);
        run(2);
        EXPECT_EQ(effect->isActive(), c.activeAfterThreeSeconds);
        effect->removeFromParent();
    }
}

TEST_F(ParticleEffectTest, DefaultsWithoutAnyKeyEmitMaximumOverLifespan) {
    // 100 particles per second living 1 s each: about 100 alive at any time once running.
    ParticleEffect* effect = ParticleEffect::create(writeFile("bare.plist", plist("")));
    ASSERT_NE(effect, nullptr);
    scene_->addChild(effect);
    run(0.5f);
    EXPECT_NEAR(double(effect->getParticleCount()), 50, 3);
    // At 2 s the earliest particles have long expired, so births and deaths balance near 100.
    run(1.5f);
    EXPECT_NEAR(double(effect->getParticleCount()), 100, 3);
}

TEST_F(ParticleEffectTest, ResetAndStopControlEmission) {
    const std::string file =
        writeFile("loop.plist", plist(real("maxParticles", 20) + real("particleLifespan", 0.5)));
    ParticleEffect* effect = ParticleEffect::create(file);
    ASSERT_NE(effect, nullptr);
    scene_->addChild(effect);
    run(0.3f);
    EXPECT_GT(effect->getParticleCount(), 0u);
    // The 1 s run outlasts the 0.5 s lifespan, so no particle emitted before the stop can remain.
    // Automatic removal is not requested here, and the same effect is then restarted.
    effect->stopSystem();
    run(1);
    EXPECT_EQ(effect->getParticleCount(), 0u);
    EXPECT_FALSE(effect->isActive());
    effect->resetSystem();
    EXPECT_TRUE(effect->isActive());
    run(0.3f);
    EXPECT_GT(effect->getParticleCount(), 0u);
}

// Unlike a bad key, which only falls back to its default, a file that is absent, has no property
// list or breaks off inside a value yields no effect at all.
TEST_F(ParticleEffectTest, MissingOrBrokenFileGivesNullAndALogLineNamingIt) {
    writeFile("html.plist", "<html><body>not a property list</body></html>");
    writeFile("cut.plist", "<plist><dict><key>maxParticles</key><real>3");
    for (const std::string name : {"absent.plist", "html.plist", "cut.plist"}) {
        SCOPED_TRACE(name);
        // A fresh capture for each name keeps an earlier failure's log line from satisfying this
        // check.
        engine::LogCapture log;
        EXPECT_EQ(ParticleEffect::create(name), nullptr);
        EXPECT_TRUE(log.contains(name));
    }
}

} // namespace
} // namespace render_test
