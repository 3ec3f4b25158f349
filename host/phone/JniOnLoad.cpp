#include "host/phone/JniOnLoad.h"

#include "BuildSettings.h"
#include "engine/platform/Log.h"
#include "host/phone/JniEntry.h"
#include "host/phone/JniHostBridge.h"

#include <memory>
#include <utility>

namespace engine::jni {

namespace {

JavaVM* keptVm = nullptr;
void (*nativeFunctions[kMaxNativeMethods])() = {};

/// The function registered for the native method in slot I.
template <int I> void JNICALL nativeTrampoline(JNIEnv*, jclass) {
    if (nativeFunctions[I]) nativeFunctions[I]();
}

template <int... I> constexpr void* trampolineFor(int slot, std::integer_sequence<int, I...>) {
    void* table[] = {reinterpret_cast<void*>(&nativeTrampoline<I>)...};
    return table[slot];
}

void registerNatives(JNIEnv* env, const std::vector<NativeMethod>& methods) {
    jclass hostClass = env->FindClass(settings::kHostClass);
    if (!hostClass) {
        env->ExceptionClear();
        Log::print("load hook: host class %s not found", settings::kHostClass);
        return;
    }
    std::vector<JNINativeMethod> table;
    for (const NativeMethod& method : methods) {
        const int slot = static_cast<int>(table.size());
        if (slot == kMaxNativeMethods) break;
        nativeFunctions[slot] = method.function;
        table.push_back(
            {const_cast<char*>(method.name), const_cast<char*>("()V"),
             trampolineFor(slot, std::make_integer_sequence<int, kMaxNativeMethods>())});
    }
    // Registered one by one so that a method the class lacks does not stop the others.
    for (const JNINativeMethod& entry : table) {
        if (env->RegisterNatives(hostClass, &entry, 1) != JNI_OK) {
            env->ExceptionClear();
            Log::print("load hook: %s has no native method %s", settings::kHostClass, entry.name);
        }
    }
    env->DeleteLocalRef(hostClass);
}

} // namespace

JavaVM* javaVm() {
    return keptVm;
}

} // namespace engine::jni

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    using namespace engine::jni;
    if (keptVm) return JNI_VERSION_1_6; // loaded once per process
    keptVm = vm;
    JNIEnv* env = attachCurrentThread(vm);
    if (!env) return JNI_ERR;
    GameEntry entry = gameEntry();
    engine::HostBridge::install(std::make_unique<JniHostBridge>(vm, settings::kHostClass));
    registerNatives(env, entry.nativeMethods);
    // The application object registers itself as the instance and lives until the process ends.
    if (entry.createApplication) entry.createApplication();
    return JNI_VERSION_1_6;
}
