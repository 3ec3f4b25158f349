/*
 * Exercises the log's fan-out: text handed to Log::line or Log::print goes to the sinks registered
 * at that moment. Some tests register lambdas and take them off by the id addSink returned; the
 * others use a LogCapture, which gathers lines for as long as it lives. Sinks and the stderr
 * switch are shared by the whole process, so a test has to undo what it sets.
 */
#include "engine/platform/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using engine::Log;
using engine::LogCapture;

TEST(Log, LinesReachEverySinkUntilRemoved) {
    std::vector<std::string> first, second;
    const int a = Log::addSink([&](const std::string& l) { first.push_back(l); });
    const int b = Log::addSink([&](const std::string& l) { second.push_back(l); });
    Log::line("one");
    Log::removeSink(a);
    Log::print("%s %d", "two", 2);
    Log::removeSink(b);
    Log::line("three");
    EXPECT_EQ(first, (std::vector<std::string>{"one"}));
    EXPECT_EQ(second, (std::vector<std::string>{"one", "two 2"}));
}

TEST(Log, PrintFormatsLinesLongerThanItsBuffer) {
    LogCapture capture;
    const std::string longText(5000, 'x');
    Log::setStderr(false);
    // The expected line is 1 + 5000 + 4 = 5005 characters; the "|42>" after the long text shows
    // that the tail was not cut off.
    Log::print("<%s|%d>", longText.c_str(), 42);
    // Switched back before the ASSERT, which would leave the test early and keep stderr off for
    // later tests.
    Log::setStderr(true);
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_TRUE(capture.lines()[0] == "<" + longText + "|42>") << capture.lines()[0].size();
}

TEST(Log, CaptureSeesOnlyLinesWhileAlive) {
    Log::line("before");
    std::vector<std::string> seen;
    {
        LogCapture capture;
        Log::line("request failed: timeout");
        EXPECT_TRUE(capture.contains("request failed"));
        EXPECT_FALSE(capture.contains("before"));
        seen = capture.lines();
    }
    Log::line("after"); // the capture is gone: this must not touch it
    EXPECT_EQ(seen, (std::vector<std::string>{"request failed: timeout"}));
}

TEST(Log, SinkMayRemoveItselfAndLogWithoutLooping) {
    LogCapture capture;
    int calls = 0;
    int id = 0;
    // The lambda holds `id` by reference because addSink returns the id only after the lambda has
    // been built.
    id = Log::addSink([&](const std::string&) {
        ++calls;
        Log::line("from inside a sink"); // goes to stderr only
        Log::removeSink(id);
    });
    Log::line("first");
    Log::line("second");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"first", "second"}));
}

TEST(Log, LinesFromManyThreadsArriveWhole) {
    LogCapture capture;
    Log::setStderr(false);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i)
                Log::print("thread %d line %d", t, i);
        });
    for (std::thread& thread : threads)
        thread.join();
    Log::setStderr(true);
    // 4 threads times 200 lines; the joins above make sure nobody is still logging while the lines
    // are read.
    ASSERT_EQ(capture.lines().size(), 800u);
    for (const std::string& l : capture.lines())
        EXPECT_EQ(l.rfind("thread ", 0), 0u) << l;
}
