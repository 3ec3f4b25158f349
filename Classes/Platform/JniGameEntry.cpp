// What the native library's load hook takes from the game on the phone: the application
// object and the host's four callbacks. Unused on the desktop, where main() does both.
#include "Platform/NativeManager.h"
#include "engine/platform/jni/JniEntry.h"

#include <new>

#if __has_include("Platform/AppDelegate.h")
#include "Platform/AppDelegate.h"
#define VELVANE_HAS_APP_DELEGATE 1
#endif

engine::jni::GameEntry engine::jni::gameEntry() {
    GameEntry entry;
#ifdef VELVANE_HAS_APP_DELEGATE
    entry.createApplication = []() -> Application* { return new (std::nothrow) AppDelegate(); };
#endif
    for (const NativeManager::HostCallback& callback : NativeManager::kHostCallbacks)
        entry.nativeMethods.push_back({callback.name, callback.function});
    return entry;
}
