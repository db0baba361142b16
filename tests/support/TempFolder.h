/*
 * Makes a uniquely named folder on construction and removes it with all its contents on
 * destruction. The static helpers take full paths, which tests build with the / operator, while
 * files() lists what the folder holds at that moment.
 */
#pragma once
// A throw-away folder for one test, with small helpers to read, write and list files in it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace testing_support {

class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "game-test") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        // mkdtemp replaces the six X's in place, so pattern holds the real name afterwards. On
        // failure path_ stays empty and the check below fails the test without ending it.
        if (::mkdtemp(pattern.data())) path_ = pattern;
        EXPECT_FALSE(path_.empty()) << "cannot make a temporary folder";
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would delete the same folder a second time, possibly while the other object still
    // uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    // Makes missing parent folders and replaces an existing file's contents.
    static void write(const std::filesystem::path& file, const std::string& bytes) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    static std::string read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Every file and link below the folder, as paths relative to it.
    std::set<std::string> files() const {
        std::set<std::string> out;
        std::error_code ec;
        // With an error code instead of exceptions, a folder that cannot be opened gives an empty
        // set. The iterator does not descend into linked directories.
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (ec) break;
            if (!it->is_directory() || it->is_symlink())
                out.insert(std::filesystem::relative(it->path(), path_).string());
        }
        return out;
    }

private:
    std::filesystem::path path_;
};

}  // namespace testing_support
