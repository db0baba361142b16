#pragma once
// A throw-away data folder with a real preference store for the save tests, and the program's restart:
// the store is flushed and closed, a new one reads the same file, and the storage units are made anew.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "save/SaveConfig.h"
#include "save/zuStorage.h"

namespace save_test {

namespace fs = std::filesystem;
using Values = std::map<std::string, std::string>;

class SaveFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "save-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        eng::setLogSink([this](eng::LogLevel level, std::string_view line) {
            if (level != eng::LogLevel::Info) logged_.emplace_back(line);
        });
        SaveConfig::reset();
        open();
    }
    void TearDown() override {
        zuStorage::reset();
        eng::PreferenceStore::setCurrent(nullptr);
        store_.reset();
        SaveConfig::reset();
        eng::setLogSink({});
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Quits the program (the store flushes as it closes) and starts it again on the same data folder.
    void restart() {
        close();
        open();
    }
    // As restart, but the power goes before the store can flush: only what was flushed survives.
    void powerCutAndRestart() {
        store_->failNextFlushAt(eng::PreferenceStore::FlushStep::AfterOpen);
        restart();
    }

    eng::PreferenceStore& store() { return *store_; }
    fs::path prefsFile() const { return dir_ / "prefs.json"; }
    const fs::path& dataFolder() const { return dir_; }

    // Every key and text of the store: flushed first, so the file shows what is in memory.
    Values storeValues() {
        EXPECT_TRUE(store_->flush());
        return fileValues();
    }
    // Every key and text of the file on disk (empty when there is no file yet).
    Values fileValues() const {
        std::ifstream in(prefsFile(), std::ios::binary);
        if (!in) return {};
        std::ostringstream s;
        s << in.rdbuf();
        const nlohmann::json doc = nlohmann::json::parse(s.str());
        Values v;
        for (auto& [key, text] : doc["values"].items()) v[key] = text.get<std::string>();
        return v;
    }

    bool loggedContaining(std::string_view word) const {
        for (const auto& line : logged_)
            if (line.find(word) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> logged_;

private:
    void open() {
        store_ = std::make_unique<eng::PreferenceStore>(prefsFile());
        eng::PreferenceStore::setCurrent(store_.get());
        zuStorage::reset();
    }
    void close() {
        zuStorage::reset();
        eng::PreferenceStore::setCurrent(nullptr);
        store_.reset();
    }
    fs::path dir_;
    std::unique_ptr<eng::PreferenceStore> store_;
};

}  // namespace save_test
