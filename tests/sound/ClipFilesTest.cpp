// SPDX-License-Identifier: MIT
// The sound files are found as the game finds its files, the working folder first, and
// read whole by the reading process, one name after the other.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ClipFiles.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t Limit = 100;

void Put(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

struct Case {
    const char* name;
    std::optional<std::string> inWork;  // a regular file of these bytes, in the working folder
    std::optional<std::string> inData;  // and in the installed data folder
    enum Other { None, Folder, Pipe } otherInWork = None;  // something else by that name
    std::optional<std::string> gives;
};

TEST(ClipFilesTest, FirstRegularFileGivesTheSoundWhole) {
    const std::string big(Limit + 1, 'b');
    const std::string full(Limit, 'f');
    const std::vector<Case> cases = {
        {"in-both", "work", "data", Case::None, "work"},
        {"in-data-only", std::nullopt, "data", Case::None, "data"},
        {"folder-in-work", std::nullopt, "data", Case::Folder, "data"},
        {"pipe-in-work", std::nullopt, "data", Case::Pipe, "data"},
        // The first file found is the sound's, whatever its size: too large, it is refused.
        {"too-large-in-work", big, "data", Case::None, std::nullopt},
        {"as-large-as-allowed", full, std::nullopt, Case::None, full},
        {"empty", "", std::nullopt, Case::None, ""},
        {"nowhere", std::nullopt, std::nullopt, Case::None, std::nullopt},
    };
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/pazuno-clips-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path top = pattern, work = top / "work", data = top / "data";
    fs::create_directories(work);
    fs::create_directories(data);
    std::vector<std::string> names;
    for (const Case& c : cases) {
        const std::string file = std::string(c.name) + ".wav";
        names.push_back(c.name);
        if (c.inWork) Put(work / file, *c.inWork);
        if (c.inData) Put(data / file, *c.inData);
        if (c.otherInWork == Case::Folder) fs::create_directory(work / file);
        if (c.otherInWork == Case::Pipe) {
            ASSERT_EQ(mkfifo((work / file).c_str(), 0644), 0);
        }
    }

    ClipFileReader reader(names, {work.string(), data.string()}, Limit);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<std::string> file = "not read";
        ASSERT_TRUE(reader.Next(file, {}));
        EXPECT_EQ(file, c.gives);
    }
    std::optional<std::string> file;
    EXPECT_FALSE(reader.Next(file, {})) << "more files than names";
    fs::remove_all(top);
}

}  // namespace
