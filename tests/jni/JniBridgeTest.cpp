// The JNI host bridge against a real JVM created in this process. The stand-in host class
// records what its static methods receive (non-ASCII characters as \u{HEX} code points), and
// calls the game's native methods from the Java side.
#include "../support/HostCallTable.h"

#include "BuildSettings.h"
#include "Platform/NativeManager.h"
#include "Play/ConfirmAnswer.h"
#include "engine/core/Director.h"
#include "engine/platform/HostBridge.h"
#include "host/phone/JniHostBridge.h"
#include "host/phone/JniOnLoad.h"
#include "host/phone/Utf16.h"

#include <gtest/gtest.h>
#include <jni.h>

#include <cstdio>
#include <string>
#include <thread>

namespace {

JavaVM* vm = nullptr;

JNIEnv* env() {
    return engine::jni::attachCurrentThread(vm);
}

jclass hostClass() {
    return env()->FindClass(settings::kHostClass);
}

/// What the stand-in host received since the last call, one call a line.
std::string takeCalls() {
    JNIEnv* e = env();
    jclass cls = hostClass();
    jmethodID id = e->GetStaticMethodID(cls, "takeCalls", "()Ljava/lang/String;");
    auto text = static_cast<jstring>(e->CallStaticObjectMethod(cls, id));
    if (e->ExceptionCheck()) {
        e->ExceptionDescribe();
        e->ExceptionClear();
        ADD_FAILURE() << "takeCalls threw";
        return {};
    }
    const char* chars = e->GetStringUTFChars(text, nullptr); // the record is ASCII
    std::string out = chars;
    e->ReleaseStringUTFChars(text, chars);
    e->DeleteLocalRef(text);
    e->DeleteLocalRef(cls);
    return out;
}

std::string callJavaString(const char* method) {
    JNIEnv* e = env();
    jclass cls = hostClass();
    jmethodID id = e->GetStaticMethodID(cls, method, "()Ljava/lang/String;");
    auto text = static_cast<jstring>(e->CallStaticObjectMethod(cls, id));
    if (e->ExceptionCheck()) {
        e->ExceptionClear();
        ADD_FAILURE() << method << " threw";
        return {};
    }
    std::string out = engine::jni::toUtf8(e, text);
    e->DeleteLocalRef(text);
    e->DeleteLocalRef(cls);
    return out;
}

/// Calls a native method of the host class from the Java side.
void callNative(const char* name) {
    JNIEnv* e = env();
    jclass cls = hostClass();
    jmethodID id = e->GetStaticMethodID(cls, "callNative", "(Ljava/lang/String;)V");
    jstring jname = e->NewStringUTF(name);
    e->CallStaticVoidMethod(cls, id, jname);
    if (e->ExceptionCheck()) {
        e->ExceptionClear();
        ADD_FAILURE() << "callNative(" << name << ") threw";
    }
    e->DeleteLocalRef(jname);
    e->DeleteLocalRef(cls);
}

class JniBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Tests may install other bridges; each starts from one on the host class.
        engine::HostBridge::install(
            std::make_unique<engine::jni::JniHostBridge>(vm, settings::kHostClass));
        takeCalls();
    }
    void TearDown() override {
        EXPECT_FALSE(env()->ExceptionCheck()) << "no exception may be left pending";
        engine::Director::destroyInstance();
    }
};

TEST(Utf16Test, ConvertsBothWaysAndReplacesMalformedInput) {
    const struct {
        std::string utf8;
        std::u16string utf16;
        std::string back; ///< utf16 converted back (the input itself when empty)
    } cases[] = {
        {"", u"", ""},
        {"share", u"share", ""},
        {"答えを見る", u"答えを見る", ""},
        {"\xF0\x9F\x98\x80", u"\xD83D\xDE00", ""},
        {"a\xF0\x9F\x98\x80"
         "b日",
         u"a\xD83D\xDE00"
         u"b日",
         ""},
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3), ""},
        {"\x80x", u"\xFFFDx", "\xEF\xBF\xBDx"},                    // stray continuation
        {"\xE3\x81", u"\xFFFD\xFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD"}, // cut short
        {"\xC0\xAF", u"\xFFFD\xFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD"}, // overlong
        {"\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD",
         "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // surrogate
        {"\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD",
         "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // above U+10FFFF
        {"\xFF", u"\xFFFD", "\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::jni::utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(engine::jni::utf16ToUtf8(c.utf16), c.back.empty() ? c.utf8 : c.back) << c.utf8;
    }
    // Lone surrogates of UTF-16 (high at the end, low alone, high before a non-surrogate).
    EXPECT_EQ(engine::jni::utf16ToUtf8(u"a\xD83D"), "a\xEF\xBF\xBD");
    EXPECT_EQ(engine::jni::utf16ToUtf8(u"\xDE00z"), "\xEF\xBF\xBDz");
    EXPECT_EQ(engine::jni::utf16ToUtf8(u"\xD83Dz"), "\xEF\xBF\xBDz");
}

TEST_F(JniBridgeTest, EveryOperationArrivesWithItsArgumentsAsTheHostSeesThem) {
    const struct {
        void (*operation)();
        const char* received;
    } cases[] = {
        {[] { NativeManager::setupRectangle(5); }, "setupRectangle(5)"},
        {[] { NativeManager::showRectangle(NativeManager::RectanglePlace::Result, 20.0f); },
         "showRectangle(3, 20.0)"},
        {[] { NativeManager::showRectangle(NativeManager::RectanglePlace::Trap, 642.25f); },
         "showRectangle(1, 642.25)"},
        {[] { NativeManager::hideRectangle(NativeManager::RectanglePlace::Config); },
         "hideRectangle(4)"},
        {[] { NativeManager::shareTwitter("答え😀 ok", "/data/shot.png", nullptr); },
         R"(shareTwitter("\u{7B54}\u{3048}\u{1F600} ok", "/data/shot.png"))"},
        {[] { NativeManager::shareTwitter("", "", nullptr); }, R"(shareTwitter("", ""))"},
        {[] { NativeManager::openURL("https://apps.example.com/velvane"); },
         R"(openURL("https://apps.example.com/velvane"))"},
        {[] { NativeManager::showAdstir(); }, "showAdstir()"},
        {[] { NativeManager::confirmMessage("見る？", "はい", "いいえ"); },
         R"(confirmMessage("\u{898B}\u{308B}\u{FF1F}", "\u{306F}\u{3044}", "\u{3044}\u{3044}\u{3048}"))"},
        {[] { NativeManager::sendScreen("トップ"); }, R"(sendScreen("\u{30C8}\u{30C3}\u{30D7}"))"},
        {[] { NativeManager::sendEvent("a", "b\nc", "😀😀"); },
         R"(sendEvent("a", "b\u{A}c", "\u{1F600}\u{1F600}"))"},
        {[] { NativeManager::showInterstitial(); }, "showInterstitial()"},
        {[] { NativeManager::showAdSilicon(); }, "showAdSilicon()"},
    };
    for (const auto& c : cases) {
        c.operation();
        EXPECT_FALSE(env()->ExceptionCheck());
        EXPECT_EQ(takeCalls(), c.received);
    }
}

// The strings the bridge makes for a call are local references of this thread, which (made
// by the test, not called from Java) never returns to the VM: only the bridge's own release
// lets the VM free them once the call is over.
TEST_F(JniBridgeTest, TheStringsMadeForACallAreReleasedAfterIt) {
    ASSERT_TRUE(engine::HostBridge::get().callStatic("keepWeakly", "(Ljava/lang/String;)V",
                                                     {std::string("a string of its own")}));
    JNIEnv* e = env();
    jclass cls = hostClass();
    jmethodID id = e->GetStaticMethodID(cls, "weakTextFreed", "()Z");
    ASSERT_NE(id, nullptr);
    const jboolean freed = e->CallStaticBooleanMethod(cls, id);
    EXPECT_FALSE(e->ExceptionCheck());
    e->ExceptionClear();
    e->DeleteLocalRef(cls);
    EXPECT_TRUE(freed) << "the bridge still holds a reference to the string it passed";
}

TEST_F(JniBridgeTest, HostStringsComeBackIntactAndLoneSurrogatesAreReplaced) {
    EXPECT_EQ(callJavaString("sampleText"), "答え😀!");
    EXPECT_EQ(callJavaString("brokenText"), "a\xEF\xBF\xBD"
                                            "b");
}

TEST_F(JniBridgeTest, MissingMethodIsASilentNoOpAndTheShareCallbackStillRunsOnceLater) {
    engine::HostBridge::install(
        std::make_unique<engine::jni::JniHostBridge>(vm, "com/velvane/test/BareHost"));
    auto* director = engine::Director::getInstance();
    int runs = 0;
    NativeManager::shareTwitter("答え", "", [&runs] { ++runs; });
    EXPECT_FALSE(env()->ExceptionCheck());
    EXPECT_EQ(runs, 0);
    director->mainLoop(1.0f / 60);
    director->mainLoop(1.0f / 60);
    EXPECT_EQ(runs, 1);

    auto& bridge = engine::HostBridge::get();
    EXPECT_FALSE(bridge.callStatic("showAdstir", "()V", {}));
    EXPECT_FALSE(bridge.callStatic("showRectangle", "(IF)V", {3, 20.0f})) << "other signature";
    EXPECT_TRUE(bridge.callStatic("showRectangle", "(II)V", {3, 20}));
    EXPECT_TRUE(bridge.callStatic("sendScreen", "(Ljava/lang/String;)V", {std::string("x")}));
    EXPECT_FALSE(env()->ExceptionCheck());

    JNIEnv* e = env();
    jclass bare = e->FindClass("com/velvane/test/BareHost");
    jfieldID count = e->GetStaticFieldID(bare, "sendScreenCalls", "I");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(e->GetStaticIntField(bare, count), 1);
    e->DeleteLocalRef(bare);
}

TEST_F(JniBridgeTest, MissingClassOrArgumentsThatDoNotFitTheSignatureAreSkipped) {
    engine::jni::JniHostBridge nowhere(vm, "com/velvane/test/NoSuchHost");
    EXPECT_FALSE(nowhere.callStatic("showAdstir", "()V", {}));
    EXPECT_FALSE(env()->ExceptionCheck());

    auto& bridge = engine::HostBridge::get();
    const struct {
        const char* method;
        const char* signature;
        std::vector<engine::HostArg> args;
    } misfits[] = {
        {"showRectangle", "(IF)V", {3, 20.0}},     // double for F
        {"showRectangle", "(IF)V", {3}},           // too few
        {"setupRectangle", "(I)V", {5, 5}},        // too many
        {"openURL", "(Ljava/lang/String;)V", {1}}, // int for a string
        {"setupRectangle", "(I)I", {5}},           // not a void method
    };
    for (const auto& m : misfits)
        EXPECT_FALSE(bridge.callStatic(m.method, m.signature, m.args)) << m.signature;
    EXPECT_EQ(takeCalls(), "") << "nothing reaches the host";
}

TEST_F(JniBridgeTest, AnExceptionThrownByTheHostIsClearedAndLaterCallsWork) {
    NativeManager::openURL("throw");
    EXPECT_FALSE(env()->ExceptionCheck());
    NativeManager::sendScreen("after");
    EXPECT_EQ(takeCalls(), "openURL(\"throw\")\nsendScreen(\"after\")");
}

TEST_F(JniBridgeTest, AThreadNotAttachedToTheVmIsAttachedForTheCall) {
    bool wasDetached = false;
    std::thread worker([&wasDetached] {
        JNIEnv* before = nullptr;
        wasDetached =
            vm->GetEnv(reinterpret_cast<void**>(&before), JNI_VERSION_1_6) == JNI_EDETACHED;
        NativeManager::sendScreen("別スレッド");
    });
    worker.join();
    EXPECT_TRUE(wasDetached);
    EXPECT_EQ(takeCalls(), R"(sendScreen("\u{5225}\u{30B9}\u{30EC}\u{30C3}\u{30C9}"))");
}

TEST_F(JniBridgeTest, EachNativeCallFromJavaRaisesItsEvent) {
    auto& dispatcher = engine::Director::getInstance()->getEventDispatcher();
    std::vector<std::string> heard;
    for (const auto& [native, event] : test::kHostCallbackEvents) {
        dispatcher.addCustomListener(event, [&heard](engine::CustomEvent* raised) {
            heard.push_back(raised->getEventName());
        });
    }
    for (const auto& [native, event] : test::kHostCallbackEvents) {
        heard.clear();
        callNative(native);
        EXPECT_EQ(heard, std::vector<std::string>{event}) << native;
    }
}

// Answers that come from the Java side reach the game's own wait for an answer once.
TEST_F(JniBridgeTest, TwoConfirmPositiveInARowReachTheGamesWaitOnce) {
    int positive = 0, negative = 0;
    awaitConfirmAnswer([&] { ++positive; }, [&] { ++negative; });
    callNative("confirmPositive");
    callNative("confirmPositive");
    callNative("confirmNegative");
    EXPECT_EQ(positive, 1);
    EXPECT_EQ(negative, 0);
    auto& dispatcher = engine::Director::getInstance()->getEventDispatcher();
    EXPECT_EQ(dispatcher.customListenerCount(NativeManager::kEventConfirmPositive), 0u);
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::string classPath = std::string("-Djava.class.path=") + JNI_TEST_CLASSPATH;
    JavaVMOption options[] = {
        {const_cast<char*>(classPath.c_str()), nullptr},
        // Makes the VM check every JNI call (a pending exception left uncleared is fatal).
        {const_cast<char*>("-Xcheck:jni"), nullptr},
    };
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = sizeof(options) / sizeof(options[0]);
    args.options = options;
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* mainEnv = nullptr;
    // One VM per process: a second one cannot be created after this one is gone.
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&mainEnv), &args) != JNI_OK) {
        fprintf(stderr, "cannot create the Java VM\n");
        return 1;
    }
    // The load hook keeps the VM and installs the bridge on the host class of the settings.
    if (JNI_OnLoad(vm, nullptr) < JNI_VERSION_1_6 || engine::jni::javaVm() != vm) {
        fprintf(stderr, "the load hook failed\n");
        return 1;
    }
    NativeManager::setupRectangle(5);
    if (takeCalls() != "setupRectangle(5)") {
        fprintf(stderr, "the load hook did not install the bridge on %s\n", settings::kHostClass);
        return 1;
    }
    return RUN_ALL_TESTS();
}
