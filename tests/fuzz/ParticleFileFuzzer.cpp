// Fuzzes the particle-file reader with arbitrary file contents, then lets the emitter run and
// draw what it read: half a second of frames and one drawn frame. Checks: nothing crashes,
// reads outside its input or hangs, and no setting makes the emitter exceed its maximum.
#include "FuzzSupport.h"
#include "HeadlessStage.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleEffect.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::HeadlessStage& stage = fuzz::HeadlessStage::get();
    // The reader takes a file: the input goes into one of this process's own.
    static const struct TempFile {
        std::string path = "/tmp/velvane-fuzz-particle-" + std::to_string(getpid()) + ".plist";
        ~TempFile() { std::remove(path.c_str()); }
    } temp;
    const std::string& path = temp.path;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    engine::RefPtr<engine::ParticleEffect> effect = engine::ParticleEffect::create(path);
    if (!effect) return 0;
    effect->setPosition(32, 32);
    stage.scene().addChild(effect.get());
    stage.run(30);
    // The default maximum is 100 and no file may raise it past 10000.
    fuzz::check(effect->getParticleCount() <= 10000, "more particles than any maximum allows");
    effect->removeFromParent(true);
    return 0;
}
