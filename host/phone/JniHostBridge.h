// JniHostBridge: the host bridge on the phone. Each call finds the host class and the static
// method by name and signature through the native-method interface, converts the arguments
// (strings through UTF-16, so every character arrives intact), calls the method and releases
// every local reference it made. A failed lookup, an argument list that does not fit the
// signature, or an exception thrown by the host is cleared and reported as a skipped call; no
// error reaches the caller. A thread that is not attached to the VM is attached on its first
// call and detached when it ends.
#pragma once

#include "engine/platform/HostBridge.h"

#include <jni.h>

#include <string>

namespace engine::jni {

class JniHostBridge : public HostBridge {
public:
    /// `hostClass` slash-separated ("com/velvane/game/AppActivity"). Construct it on a thread
    /// whose class loader sees the host class (the load hook's thread): a global reference to
    /// the class found there serves threads whose own lookup fails.
    JniHostBridge(JavaVM* vm, std::string hostClass);
    ~JniHostBridge() override;

    bool callStatic(const std::string& method, const std::string& signature,
                    const std::vector<HostArg>& args) override;

private:
    jclass findHostClass(JNIEnv* env);

    JavaVM* vm_;
    std::string hostClass_;
    jclass cachedClass_ = nullptr; ///< Global reference, or null when the class was not found.
};

/// The JNI environment of the calling thread, attaching the thread when it is not attached
/// (it is detached when it ends). Null when the VM refuses.
JNIEnv* attachCurrentThread(JavaVM* vm);

/// A Java string from UTF-8 text (a local reference; null with the exception cleared on failure).
jstring newString(JNIEnv* env, const std::string& utf8);
/// UTF-8 text of a Java string ("" for null).
std::string toUtf8(JNIEnv* env, jstring string);

} // namespace engine::jni
