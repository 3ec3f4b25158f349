// Shared set-up of the data tests: a real key-value store and an asset folder inside a fresh
// temporary folder, and the shared AppInfo document emptied, for every test.
#pragma once

#include "AppInfo/AppInfo.h"
#include "Data/StageManager.h"
#include "engine/platform/Files.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Log.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdlib.h>
#include <string>

class DataTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        std::filesystem::create_directories(dir_ / "assets" / "data");
        ASSERT_TRUE(engine::KeyValueStore::open(storePath()));
        engine::Files& files = engine::Files::getInstance();
        files.setAssetRoot((dir_ / "assets").string());
        files.clearSearchPaths();
        files.addSearchPath("data");
        resetAppInfo();
    }

    void TearDown() override {
        engine::KeyValueStore::close();
        resetAppInfo();
    }

    std::string storePath() const { return (dir_ / "store.sqlite").string(); }

    /// Ends the "process" as far as the store is concerned: the next run opens the file again.
    void reopenStore() {
        engine::KeyValueStore::close();
        ASSERT_TRUE(engine::KeyValueStore::open(storePath()));
    }

    void writeAsset(const std::string& text) {
        std::ofstream(dir_ / "assets" / "data" / "Stage.json", std::ios::binary) << text;
    }

    static void resetAppInfo() {
        AppInfo* info = Singleton<AppInfo>::getInstance();
        info->appInfo.clear();
        info->isReview = true;
        info->version = "1.0.0";
    }

    /// Puts `text` into the shared app-info document as its "data".
    static void receive(const std::string& text) {
        Singleton<AppInfo>::getInstance()->appInfo["data"] = picojson::value(text);
    }

    /// A fresh catalogue, loaded the way the splash screen loads it.
    static std::unique_ptr<StageManager> loadStages() {
        auto stages = std::make_unique<StageManager>();
        stages->initialize();
        return stages;
    }

    /// How many captured log lines begin with `prefix`.
    static int linesStartingWith(const engine::LogCapture& log, const std::string& prefix) {
        int count = 0;
        for (const std::string& line : log.lines())
            count += line.rfind(prefix, 0) == 0;
        return count;
    }

    static engine::KeyValueStore& store() { return engine::KeyValueStore::getInstance(); }

    test::TempFolder folder_;
    std::filesystem::path dir_ = folder_.path();
};
