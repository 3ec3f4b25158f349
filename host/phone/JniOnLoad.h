// The load hook of the native library, and the VM it keeps.
#pragma once

#include <jni.h>

namespace engine::jni {

/// The VM handed to the load hook; null before it ran.
JavaVM* javaVm();

/// Most native methods the load hook can register.
inline constexpr int kMaxNativeMethods = 8;

} // namespace engine::jni

/// Called by the VM when it loads the library: keeps the VM, installs the JNI host bridge on
/// the host class of the build settings, registers the game's native methods on that class and
/// creates the application object. Returns the JNI version the library needs.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);
