/*
 * Calls static Java methods from native code and converts strings both ways. A call checks its
 * arguments against the signature before it touches the VM, then obtains the thread's environment,
 * the class and the method id, fills one jvalue per argument and invokes the method. Each step
 * needs the result of the one before, so the first failure ends the call with false. Exceptions
 * are cleared where they arise, because most JNI functions must not be called while one is
 * pending.
 */
#include "host/phone/JniHostBridge.h"

#include "engine/platform/Log.h"
#include "host/phone/Utf16.h"

#include <optional>
#include <type_traits>
#include <vector>

namespace engine::jni {

namespace {

/// Detaches, when the thread ends, a thread that attachCurrentThread attached.
struct ThreadAttachment {
    // Stays null on a thread that was attached by other means, so the destructor never detaches a
    // thread this code did not attach.
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local ThreadAttachment attachment;

/// Local references made for one call, released when it ends.
class LocalRefs {
public:
    explicit LocalRefs(JNIEnv* env) : env_(env) {}
    ~LocalRefs() {
        for (jobject ref : refs_)
            env_->DeleteLocalRef(ref);
    }
    // A copy would delete the same references a second time.
    LocalRefs(const LocalRefs&) = delete;
    LocalRefs& operator=(const LocalRefs&) = delete;
    // Passes null through unrecorded, so a lookup can be wrapped in keep() and its result tested
    // afterwards.
    template <class T> T keep(T ref) {
        if (ref) refs_.push_back(ref);
        return ref;
    }

private:
    JNIEnv* env_;
    std::vector<jobject> refs_;
};

bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

} // namespace

JNIEnv* attachCurrentThread(JavaVM* vm) {
    if (!vm) return nullptr;
    void* env = nullptr;
    const jint state = vm->GetEnv(&env, JNI_VERSION_1_6);
    if (state == JNI_OK) return static_cast<JNIEnv*>(env);
    // Only a detached thread can be helped by attaching; any other state, such as an unsupported
    // JNI version, gives null.
    if (state != JNI_EDETACHED) return nullptr;
    JNIEnv* attached = nullptr;
#ifdef __ANDROID__
    // Android's jni.h declares this parameter as JNIEnv**, the desktop JDK's as void**, hence the
    // two forms.
    const jint rc = vm->AttachCurrentThread(&attached, nullptr);
#else
    const jint rc = vm->AttachCurrentThread(reinterpret_cast<void**>(&attached), nullptr);
#endif
    if (rc != JNI_OK) return nullptr;
    attachment.vm = vm;
    return attached;
}

jstring newString(JNIEnv* env, const std::string& utf8) {
    const std::u16string text = utf8ToUtf16(utf8);
    static_assert(sizeof(jchar) == sizeof(char16_t));
    // The length is passed explicitly, so a zero character inside the text does not cut it short.
    jstring string = env->NewString(reinterpret_cast<const jchar*>(text.data()),
                                    static_cast<jsize>(text.size()));
    if (!string) clearException(env);
    return string;
}

std::string toUtf8(JNIEnv* env, jstring string) {
    if (!string) return {};
    const jsize length = env->GetStringLength(string);
    const jchar* chars = env->GetStringChars(string, nullptr);
    if (!chars) {
        clearException(env);
        return {};
    }
    std::string out =
        utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(chars), length));
    // The characters belong to the VM and are invalid after this, so the text is converted first.
    env->ReleaseStringChars(string, chars);
    return out;
}

JniHostBridge::JniHostBridge(JavaVM* vm, std::string hostClass)
    : vm_(vm), hostClass_(std::move(hostClass)) {
    JNIEnv* env = attachCurrentThread(vm_);
    if (!env) return;
    jclass local = env->FindClass(hostClass_.c_str());
    if (!local) {
        clearException(env);
        return;
    }
    // A local reference would be valid only on this thread and for a limited time; the global one
    // can be used from other threads until the destructor deletes it.
    cachedClass_ = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
}

JniHostBridge::~JniHostBridge() {
    if (!cachedClass_) return;
    if (JNIEnv* env = attachCurrentThread(vm_)) env->DeleteGlobalRef(cachedClass_);
}

jclass JniHostBridge::findHostClass(JNIEnv* env) {
    jclass found = env->FindClass(hostClass_.c_str());
    if (found) return found;
    clearException(env);
    // A thread attached from native code looks classes up with the system class loader only,
    // which does not see the app's classes on the phone.
    return cachedClass_ ? static_cast<jclass>(env->NewLocalRef(cachedClass_)) : nullptr;
}

bool JniHostBridge::callStatic(const std::string& method, const std::string& signature,
                               const std::vector<HostArg>& args) {
    // A jvalue carries no type tag, so a mismatch must be caught here: a signature with two
    // parameters and a list of one argument is refused before any lookup.
    const std::optional<std::string> codes = parameterCodes(signature);
    if (!codes || codes->size() != args.size()) {
        Log::print("host bridge: %s%s does not fit %zu argument(s)", method.c_str(),
                   signature.c_str(), args.size());
        return false;
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (!argumentFits((*codes)[i], args[i])) {
            Log::print("host bridge: argument %zu of %s%s has the wrong type", i + 1,
                       method.c_str(), signature.c_str());
            return false;
        }
    }

    JNIEnv* env = attachCurrentThread(vm_);
    if (!env) return false;
    LocalRefs refs(env);
    jclass hostClass = refs.keep(findHostClass(env));
    if (!hostClass) return false;
    jmethodID id = env->GetStaticMethodID(hostClass, method.c_str(), signature.c_str());
    if (!id) {
        clearException(env);
        return false;
    }

    std::vector<jvalue> values(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        jvalue& value = values[i];
        const bool converted = std::visit(
            [&](const auto& arg) {
                using T = std::decay_t<decltype(arg)>;
                if constexpr (std::is_same_v<T, int>)
                    value.i = arg;
                else if constexpr (std::is_same_v<T, float>)
                    value.f = arg;
                else if constexpr (std::is_same_v<T, double>)
                    value.d = arg;
                else if constexpr (std::is_same_v<T, bool>)
                    value.z = arg ? JNI_TRUE : JNI_FALSE;
                else {
                    value.l = refs.keep(newString(env, arg));
                    // A string that could not be created stops the call; refs still releases the
                    // strings converted before it.
                    return value.l != nullptr;
                }
                return true;
            },
            args[i]);
        if (!converted) return false;
    }

    env->CallStaticVoidMethodA(hostClass, id, values.empty() ? nullptr : values.data());
    // The result is true even when the host threw: false means the method was never invoked.
    if (clearException(env)) Log::print("host bridge: %s threw; ignored", method.c_str());
    return true;
}

} // namespace engine::jni
