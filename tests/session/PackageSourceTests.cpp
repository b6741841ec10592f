// A whole game played from a package served out of memory, as a phone serves it from its app
// bundle: nothing may open the package folder behind the reader's back.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/platform/PackageFiles.h"
#include "game/AutoplayBot.h"
#include "session/GameSession.h"
#include "support/Assets.h"
#include "tests/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Copies the built package into memory, keyed by path relative to its root. generic_string()
// writes forward slashes on each platform, so the keys have the form "textures/sand0.tex" that is
// asked for below. The package must have been built first: iterating a missing folder throws.
std::shared_ptr<engine::MemoryPackageSource> BuiltPackageInMemory() {
    auto source = std::make_shared<engine::MemoryPackageSource>();
    const fs::path root = fs::path(ZANDOR_BINARY_DIR) / "package";
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        // Binary mode keeps textures, sounds and the database byte for byte, with no newline
        // translation.
        std::ifstream in(entry.path(), std::ios::binary);
        source->Add(fs::relative(entry.path(), root).generic_string(),
                    std::string(std::istreambuf_iterator<char>(in), {}));
    }
    return source;
}

TEST(PackageSource, AGameRunsFromAPackageServedFromMemory) {
    auto source = BuiltPackageInMemory();
    // The test keeps its own reference, so the request record can still be read after the source
    // is taken out below.
    engine::PackageFiles::SetSource(source);
    Assets::Reset();  // nothing read earlier in this process may stand in for the package
    testfolders::TempFolder data{"zandor-mem"};
    SessionOptions o;
    // This folder is never created, so a read that goes to disk instead of the memory source finds
    // nothing.
    o.packageDir = data.path() + "/no-package-here";
    o.dataDir = data.path() + "/data";
    o.headless = true;
    o.volatilePreferences = true;
    std::string error;
    auto session = GameSession::Create(o, &error);
    ASSERT_TRUE(session) << error;
    session->EnterLevel(1000);
    session->StartAutoplay();
    // Gives the bot at most 3600 frames, so a level it cannot finish fails the test instead of
    // hanging it.
    for (int frame = 0; frame < 60 * 60 && !session->levelCompleted(); ++frame) session->Frame();
    EXPECT_TRUE(session->levelCompleted());
    // The session goes first, while the package source and audio backend it ran with are still in
    // place.
    session.reset();
    engine::Audio::SetBackend(nullptr);
    engine::PackageFiles::SetSource(nullptr);
    Assets::Reset();

    for (const char* name :
         {"LocalDB006.db", "ThemePack.json", "textures/sand0.tex", "sounds/goal.pcm"})
        EXPECT_TRUE(source->requested().count(name)) << name;
    EXPECT_FALSE(fs::exists(o.packageDir));
}

TEST(PackageSource, AFolderServesRegularFilesOnlyAndNothingOutsideIt) {
    testfolders::TempFolder dir{"zandor-mem"};
    std::ofstream(dir.path() + "/a.txt") << "sand";
    fs::create_directories(dir.path() + "/sub");
    // Opening a FIFO for reading normally blocks until a writer comes, so a reader that skipped
    // the file type check would hang here.
    ASSERT_EQ(mkfifo((dir.path() + "/fifo").c_str(), 0600), 0);
    // b.txt is written after this source is made, so the read below must look at the folder as it
    // is at that time.
    engine::FolderPackageSource folder(dir.path() + "/sub");
    std::ofstream(dir.path() + "/sub/b.txt") << "ball";
    EXPECT_EQ(folder.Read("b.txt"), "ball");
    engine::FolderPackageSource top(dir.path());
    EXPECT_EQ(top.Read("a.txt"), "sand");
    struct Case {
        engine::FolderPackageSource* source;
        const char* name;
    } missing[] = {{&top, "fifo"},
                   {&top, "sub"},
                   {&top, "none"},
                   {&folder, "../a.txt"},
                   {&top, ""},
                   {&top, "/etc/passwd"},
                   {&folder, "x/../../a.txt"}};
    // "../a.txt" names a file that exists and that `top` has just read, so an empty result from
    // `folder` means a refusal, not a missing file.
    for (const Case& c : missing) EXPECT_EQ(c.source->Read(c.name), std::nullopt) << c.name;
}

}  // namespace
