// JniEntry: what the native library's load hook needs from the game. The game's library
// defines gameEntry() once; the load hook (JNI_OnLoad) calls it, keeps the VM, installs the
// JNI host bridge, registers the host's native methods on the host class and creates the
// application object. This header does not need the JNI headers.
#pragma once

#include <vector>

namespace engine {
class Application;
}

namespace engine::jni {

/// A native method the host class declares without arguments or result, and the function it
/// runs (on the thread the host calls it from).
struct NativeMethod {
    const char* name;
    void (*function)();
};

struct GameEntry {
    /// Creates the one application object; it lives until the process ends.
    Application* (*createApplication)() = nullptr;
    std::vector<NativeMethod> nativeMethods;
};

/// Defined by the game.
GameEntry gameEntry();

} // namespace engine::jni
