/*
 * Runs AnalyticsFile against real paths in a temporary folder, checking the JSON lines it appends
 * and how it copes when a write fails. Install routes Analytics::LogEvent into the file; the last
 * test calls the file's own LogEvent instead, to see whether each write succeeded. Every test gets
 * a fresh folder, which TearDown removes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "../TempFolder.h"
#include "ads/AnalyticsFile.h"
#include "engine/core/Log.h"
#include "game/Analytics.h"
#include "game/ScreenHost.h"

namespace fs = std::filesystem;

namespace {

class AnalyticsFileTest : public ::testing::Test {
  protected:
    void SetUp() override { dir = testfolders::NewTempFolder("zandor-analytics"); }
    void TearDown() override {
        std::error_code ec;
        // Gives back the rights a test may have taken from the file. The error code absorbs the
        // case where no such file exists.
        fs::permissions(dir / ads::AnalyticsFile::kFileName, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
    }
    // A malformed line makes parse throw and so fails the test; a file that cannot be opened gives
    // an empty list.
    std::vector<nlohmann::json> Lines(const fs::path& p) {
        std::vector<nlohmann::json> out;
        std::ifstream in(p);
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    fs::path dir;
};

TEST_F(AnalyticsFileTest, EachEventIsOneJsonLineAppended) {
    const fs::path path = dir / ads::AnalyticsFile::kFileName;
    {
        // The inner scope closes this stream, so the older line is on disk before AnalyticsFile
        // writes and must survive as the first of three.
        std::ofstream earlier(path);
        earlier << R"({"name":"Level","parameter":"Maxlevel","value":"2","time":"x"})"
                << "\n";
    }
    ads::AnalyticsFile file(path.string());
    // A fraction of .125 is exact in a double, so the milliseconds can be compared as text.
    double now = 1798134570.125;  // 2026-12-24T17:49:30.125Z
    file.clock = [&] { return now; };
    file.Install();
    Analytics::LogEvent("Level", "Maxlevel", "3");
    now += 61;
    // The quotes and the line break must be escaped; a raw line break would split the event over
    // two lines.
    Analytics::LogEvent("Internstital", "ShowInterstitial", "Say \"hi\"\n");
    const auto lines = Lines(path);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], (nlohmann::json{{"name", "Level"},
                                        {"parameter", "Maxlevel"},
                                        {"value", "3"},
                                        {"time", "2026-12-24T17:49:30.125Z"}}));
    EXPECT_EQ(lines[2]["value"], "Say \"hi\"\n");
    EXPECT_EQ(lines[2]["time"], "2026-12-24T17:50:31.125Z");
    // Counts this object's own events, not the line that was already there.
    EXPECT_EQ(file.written(), 2);
}

TEST_F(AnalyticsFileTest, UnwritableFileIsLoggedOnceAndEventsGoOn) {
    struct Target {
        const char* name;
        fs::path path;
    };
    // A FIFO without a reader once blocked the game at its first event, one with a reader
    // would swallow the events; neither is a file to write.
    std::vector<Target> targets = {{"folder in its place", dir / "taken"},
                                   {"full device", "/dev/full"},
                                   {"FIFO in its place", dir / "fifo.jsonl"},
                                   {"missing folder", dir / "gone" / "analytics.jsonl"}};
    fs::create_directories(dir / "taken");
    ASSERT_EQ(::mkfifo((dir / "fifo.jsonl").c_str(), 0644), 0);
    // Permission bits do not stop the superuser, so a read-only file only counts for others.
    if (::geteuid() != 0) {
        const fs::path ro = dir / ads::AnalyticsFile::kFileName;
        // The temporary stream creates the file and closes it within this statement, before the
        // write permission goes.
        std::ofstream(ro).put('\n');
        fs::permissions(ro, fs::perms::owner_read);
        targets.push_back({"read-only file", ro});
    }
    for (const Target& t : targets) {
        SCOPED_TRACE(t.name);
        engine::LogCapture log;
        ads::AnalyticsFile file(t.path.string());
        file.Install();
        for (int i = 0; i < 3; ++i) Analytics::LogEvent("Level", "Help", std::to_string(i));
        // Each lost event counts as a failure, but the message appears once per AnalyticsFile.
        EXPECT_EQ(file.failures(), 3);
        EXPECT_EQ(log.Count("analytics: cannot write " + t.path.string()), 1);
    }
}

TEST_F(AnalyticsFileTest, FileWritableAgainIsWrittenAgain) {
    const fs::path sub = dir / "later";
    ads::AnalyticsFile file((sub / "a.jsonl").string());
    EXPECT_FALSE(file.LogEvent("Level", "Help", "1"));
    fs::create_directories(sub);
    EXPECT_TRUE(file.LogEvent("Level", "Help", "2"));
    // The first event is lost, not held back for later, so only the second is in the file.
    ASSERT_EQ(Lines(sub / "a.jsonl").size(), 1u);
    EXPECT_EQ(Lines(sub / "a.jsonl")[0]["value"], "2");
}

}  // namespace
