// What the native library's load hook takes from the game on the phone: the application
// object and the host's four callbacks. Unused on the desktop, where main() does both.
#include "Platform/AppDelegate.h"
#include "Platform/NativeManager.h"
#include "host/phone/JniEntry.h"

#include <new>

engine::jni::GameEntry engine::jni::gameEntry() {
    GameEntry entry;
    entry.createApplication = []() -> Application* { return new (std::nothrow) AppDelegate(); };
    for (const NativeManager::HostCallback& callback : NativeManager::kHostCallbacks)
        entry.nativeMethods.push_back({callback.name, callback.function});
    return entry;
}
