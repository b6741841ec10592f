/*
 * Exercises a key-value store kept in an SQLite file, the choice of package and data folders, and
 * the lock that gives a data folder to one process. Where lasting values matter, a test writes
 * through one Preferences object, closes it and opens the path again, so that what it checks comes
 * from the disk. Damage and locks are staged with plain streams, FIFOs and a second SQLite
 * connection, and the outcome is read from the error text, the log and the ".broken" copies. The
 * shared store and the folder overrides belong to the whole process, so the tests that set them
 * put the defaults back.
 */
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "../TempFolder.h"
#include "engine/core/Log.h"
#include "engine/platform/InstanceLock.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Preferences.h"

namespace {

namespace fs = std::filesystem;
using engine::Paths;
using engine::Preferences;

// Uses EXPECT because ASSERT cannot return from a function that has a result. After a failure the
// caller gets null, which is why some tests assert on the pointer before using it.
std::unique_ptr<Preferences> OpenOrFail(const std::string& path) {
    std::string error;
    auto prefs = Preferences::Open(path, &error);
    EXPECT_TRUE(prefs) << error;
    return prefs;
}

// Gives a separate key for each array element, such as "f0" and "f1".
std::string NumberedKey(const char* prefix, size_t i) {
    std::string key(prefix);
    key += std::to_string(i);
    return key;
}

// Texts that would be altered or cut short if they were pasted into SQL or treated as C strings.
// The last one passes its length, 3 + 1 + 6 = 10, because otherwise it would end at the zero byte.
const std::string kAwkwardTexts[] = {
    "",
    "it's",
    "say \"hi\"",
    "back\\slash",
    "line one\nline two\r\n\ttabbed",
    "Größe, 声音 开, サウンド, 레벨, Уровень, 🎈",
    "'); DROP TABLE prefs; --",
    std::string("nul\0inside", 10),
};

TEST(PreferencesTest, ValuesOfAllThreeKindsSurviveReopen) {
    testfolders::TempFolder dir{"zandor-prefs"};
    const std::string path = dir.File(Preferences::kFileName);
    const float floats[] = {0.1f, -0.0f, std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(), -1234.5678f};
    {
        // The inner scope destroys this store before the file is opened again, so the reads below
        // cannot be answered from its memory.
        auto prefs = OpenOrFail(path);
        prefs->SetInt("min", INT_MIN);
        prefs->SetInt("max", INT_MAX);
        prefs->SetInt("level_id", 1003);
        for (size_t i = 0; i < std::size(floats); ++i) {
            prefs->SetFloat(NumberedKey("f", i), floats[i]);
        }
        for (size_t i = 0; i < std::size(kAwkwardTexts); ++i) {
            prefs->SetString(NumberedKey("s", i), kAwkwardTexts[i]);
        }
        prefs->SetString("ключ 'key' \"键\"", "value");
    }
    auto prefs = OpenOrFail(path);
    EXPECT_EQ(prefs->GetInt("min"), INT_MIN);
    EXPECT_EQ(prefs->GetInt("max"), INT_MAX);
    EXPECT_EQ(prefs->GetInt("level_id", 1000), 1003);
    for (size_t i = 0; i < std::size(floats); ++i) {
        // Compared as bits so that -0.0f cannot come back as 0.0f unnoticed. The default 7.0f is
        // not among the stored values, so a lost key shows too.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(prefs->GetFloat(NumberedKey("f", i), 7.0f)),
                  std::bit_cast<std::uint32_t>(floats[i]))
            << floats[i];
    }
    for (size_t i = 0; i < std::size(kAwkwardTexts); ++i) {
        EXPECT_EQ(prefs->GetString(NumberedKey("s", i), "default"), kAwkwardTexts[i]) << i;
    }
    EXPECT_EQ(prefs->GetString("ключ 'key' \"键\""), "value");
}

TEST(PreferencesTest, MissingKeysAndOtherKindsGiveTheDefault) {
    auto prefs = Preferences::OpenInMemory();
    EXPECT_EQ(prefs->GetInt("score", 5), 5);
    EXPECT_EQ(prefs->GetFloat("volume", 0.5f), 0.5f);
    EXPECT_EQ(prefs->GetString("user_id", "0"), "0");

    // Each key now holds a value of another kind than the one asked for below. Nothing is
    // converted: the text "12" is not read as the number 12, nor the integer 3 as 3.0f.
    prefs->SetString("score", "12");
    prefs->SetInt("volume", 3);
    prefs->SetFloat("user_id", 2.0f);
    EXPECT_EQ(prefs->GetInt("score", 5), 5);
    EXPECT_EQ(prefs->GetFloat("volume", 0.5f), 0.5f);
    EXPECT_EQ(prefs->GetString("user_id", "0"), "0");
    // HasKey looks only for the key, whatever the kind of its value.
    EXPECT_TRUE(prefs->HasKey("score"));

    // A new value replaces the old one whatever its kind.
    prefs->SetInt("score", 12);
    EXPECT_EQ(prefs->GetInt("score", 5), 12);
    EXPECT_EQ(prefs->GetString("score", "none"), "none");
}

TEST(PreferencesTest, DeleteKeyRemovesTheValueDurably) {
    testfolders::TempFolder dir{"zandor-prefs"};
    const std::string path = dir.File(Preferences::kFileName);
    {
        auto prefs = OpenOrFail(path);
        prefs->SetInt("soundOn", 1);
        prefs->SetInt("musicOn", 0);
        EXPECT_TRUE(prefs->HasKey("soundOn"));
        prefs->DeleteKey("soundOn");
        // Deleting a key that is not there has no effect and does not create it.
        prefs->DeleteKey("never set");
        EXPECT_FALSE(prefs->HasKey("soundOn"));
        EXPECT_FALSE(prefs->HasKey("never set"));
    }
    auto prefs = OpenOrFail(path);
    EXPECT_FALSE(prefs->HasKey("soundOn"));
    EXPECT_EQ(prefs->GetInt("soundOn", 1), 1);
    // Its stored value is 0, so a key counts as present even when its value is zero.
    EXPECT_TRUE(prefs->HasKey("musicOn"));
}

// A process that dies straight after a write (no destructors, no close) must not lose it.
TEST(PreferencesTest, WriteIsCommittedBeforeSetReturns) {
    testfolders::TempFolder dir{"zandor-prefs"};
    const std::string path = dir.File(Preferences::kFileName);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child opens the store directly and reports through its exit code, since a test failure
    // recorded in the child would not reach the parent. _exit skips destructors and exit handlers,
    // so only what each Set call had already committed can be found afterwards.
    if (child == 0) {
        auto prefs = Preferences::Open(path);
        if (!prefs) _exit(3);
        prefs->SetInt("score", 41);
        prefs->SetString("user_id", "it's me");
        prefs->SetInt("score", 42);
        _exit(0);
    }
    int status = 0;
    // The child must be gone before the file is opened again, and its exit code 0 shows that it
    // got through all three writes.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    auto prefs = OpenOrFail(path);
    EXPECT_EQ(prefs->GetInt("score"), 42);
    EXPECT_EQ(prefs->GetString("user_id"), "it's me");
}

TEST(PreferencesTest, SecondStoreOnTheSameFileSeesEachWriteAtOnce) {
    testfolders::TempFolder dir{"zandor-prefs"};
    const std::string path = dir.File(Preferences::kFileName);
    auto writer = OpenOrFail(path);
    // Opened before the write, so the reader has to look in the file on each call; a copy of the
    // values taken at opening would miss the change.
    auto reader = OpenOrFail(path);
    writer->SetFloat("volume", 0.25f);
    EXPECT_EQ(reader->GetFloat("volume"), 0.25f);
    writer->DeleteKey("volume");
    EXPECT_FALSE(reader->HasKey("volume"));
}

TEST(PreferencesTest, UnreadableFileIsMovedAsideAndANewStoreStarts) {
    testfolders::TempFolder dir{"zandor-prefs"};
    const std::string path = dir.File(Preferences::kFileName);
    {
        std::ofstream garbage(path, std::ios::binary);
        // 4096 bytes of x have no SQLite header, so this is not a database at all.
        garbage << std::string(4096, 'x');
    }
    // The capture has to exist before the store is opened, because the message about the moved
    // file is logged during opening.
    engine::LogCapture log;
    auto prefs = OpenOrFail(path);
    ASSERT_TRUE(prefs);
    EXPECT_TRUE(fs::exists(path + ".broken"));
    EXPECT_TRUE(log.Contains(path));
    EXPECT_FALSE(prefs->HasKey("score"));
    prefs->SetInt("score", 3);
    // Closes the new store so that the next line proves the value reached the fresh file.
    prefs.reset();
    EXPECT_EQ(OpenOrFail(path)->GetInt("score"), 3);
}

TEST(PreferencesTest, StoreOfTheWrongFormIsMovedAsideWithItsValuesCarried) {
    struct Case {
        const char* name;
        const char* table;
    } cases[] = {
        // Every upsert once failed for ever on a table that lost its primary key.
        {"NoPrimaryKey", "CREATE TABLE prefs (key TEXT, value)"},
        {"OtherPrimaryKey", "CREATE TABLE prefs (key TEXT, value, n INTEGER PRIMARY KEY)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testfolders::TempFolder dir{"zandor-prefs"};
        const std::string path = dir.File(Preferences::kFileName);
        {
            // Writes the table through SQLite itself, in a scope of its own so that this
            // connection is closed before Preferences opens the file.
            SQLite::Database db(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            db.exec(c.table);
            // Neither table makes the key column unique, so 'solutions' can be stored twice, first
            // as 1 and then as 4. The store must carry over the 4.
            db.exec(
                "INSERT INTO prefs (key, value) VALUES ('score', 3), ('solutions', 1), "
                "('user_id', 'me'), ('solutions', 4)");
        }
        engine::LogCapture log;
        auto prefs = OpenOrFail(path);
        ASSERT_TRUE(prefs);
        EXPECT_TRUE(fs::exists(path + ".broken"));
        EXPECT_TRUE(log.Contains(path + ".broken")) << log.Text();
        EXPECT_EQ(prefs->GetInt("score"), 3);
        EXPECT_EQ(prefs->GetInt("solutions"), 4) << "the later row of a doubled key wins";
        EXPECT_EQ(prefs->GetString("user_id"), "me");
        // Replacing a value needs a unique key to conflict with, so this write shows that the new
        // table has the proper form.
        prefs->SetInt("score", 4);
        prefs.reset();
        EXPECT_EQ(OpenOrFail(path)->GetInt("score"), 4) << "writes work again";
    }
}

TEST(PreferencesTest, FailedWriteIsToldToTheHandlerAndKeepsTheOldValue) {
    testfolders::TempFolder dir{"zandor-prefs"};
    const std::string path = dir.File(Preferences::kFileName);
    auto prefs = OpenOrFail(path);
    prefs->SetInt("score", 2);
    std::vector<std::string> failures;
    prefs->SetWriteFailureHandler([&](const std::string& reason) { failures.push_back(reason); });
    // Another connection holding the file locked makes every write fail, as a full disk would.
    SQLite::Database locker(path, SQLite::OPEN_READWRITE);
    locker.exec("BEGIN EXCLUSIVE");
    engine::LogCapture log;
    prefs->SetInt("score", 3);
    prefs->DeleteKey("score");
    // One report for the failed write and one for the failed delete.
    EXPECT_EQ(failures.size(), 2u);
    EXPECT_TRUE(log.Contains("cannot store score")) << log.Text();
    locker.exec("ROLLBACK");
    // Read after the lock is released: neither the new value 3 nor the deletion took hold.
    EXPECT_EQ(prefs->GetInt("score"), 2);
    prefs->SetInt("score", 3);
    // The failure does not stick. The write after the lock is gone succeeds, so the handler is not
    // called a third time.
    EXPECT_EQ(failures.size(), 2u);
}

TEST(PreferencesTest, StoreLockedByAnotherProcessIsLeftAsItIs) {
    // A second copy of the game holding the store once had it moved aside as unreadable.
    testfolders::TempFolder dir{"zandor-prefs"};
    const std::string path = dir.File(Preferences::kFileName);
    // The temporary store is destroyed at the end of this statement, so the locker below is the
    // only connection when the opening is tried.
    OpenOrFail(path)->SetInt("score", 7);
    SQLite::Database locker(path, SQLite::OPEN_READWRITE);
    locker.exec("BEGIN EXCLUSIVE");
    std::string error;
    // A locked store gives null and an error naming the file. It must not be taken for a damaged
    // one, because moving it would pull the file away from the process using it.
    EXPECT_EQ(Preferences::Open(path, &error), nullptr);
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(path + ".broken"));
    locker.exec("ROLLBACK");
    EXPECT_EQ(OpenOrFail(path)->GetInt("score"), 7);
}

void WriteGarbage(const std::string& path, char fill) {
    // Truncating leaves nothing of the former database, so the file is exactly 4096 bytes of the
    // fill character and can be compared whole later.
    std::ofstream garbage(path, std::ios::binary | std::ios::trunc);
    garbage << std::string(4096, fill);
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Two damaged starts once put the second (empty) store over the first one moved aside.
TEST(PreferencesTest, EveryDamagedStoreIsKeptUnderItsOwnNumber) {
    testfolders::TempFolder dir{"zandor-prefs"};
    const std::string path = dir.File(Preferences::kFileName);
    WriteGarbage(path, 'a');
    // The returned store is dropped at once, so the file is closed before the next round
    // overwrites it.
    OpenOrFail(path);
    WriteGarbage(path, 'b');
    OpenOrFail(path);
    WriteGarbage(path, 'c');
    OpenOrFail(path);
    // The first copy has no number and later ones count from 2. The different fill characters show
    // which damaged file ended up under which name.
    EXPECT_EQ(ReadAll(path + ".broken"), std::string(4096, 'a'));
    EXPECT_EQ(ReadAll(path + ".broken.2"), std::string(4096, 'b'));
    EXPECT_EQ(ReadAll(path + ".broken.3"), std::string(4096, 'c'));
}

// Both values come from the same number, 5 giving "player5", so a reader can tell which copy they
// were taken from.
void MakeStore(const std::string& path, int score) {
    auto prefs = OpenOrFail(path);
    prefs->SetInt("score", score);
    prefs->SetString("user_id", "player" + std::to_string(score));
}

// A start that moved the store aside and then failed leaves an empty store behind; the next
// start takes the values back from the newest copy that can be read.
TEST(PreferencesTest, EmptyStoreTakesTheValuesOfTheNewestReadableCopyMovedAside) {
    testfolders::TempFolder dir{"zandor-prefs"};
    const std::string path = dir.File(Preferences::kFileName);
    MakeStore(path + ".broken", 1);
    MakeStore(path + ".broken.2", 5);
    // The newest copy is unreadable, so the search has to pass over it and take number 2, with
    // score 5, rather than the oldest with score 1.
    WriteGarbage(path + ".broken.3", 'z');
    OpenOrFail(path).reset();  // an empty live store
    auto prefs = OpenOrFail(path);
    EXPECT_EQ(prefs->GetInt("score"), 5);
    EXPECT_EQ(prefs->GetString("user_id"), "player5");
    // A store with values of its own keeps them.
    prefs->SetInt("score", 9);
    prefs.reset();
    EXPECT_EQ(OpenOrFail(path)->GetInt("score"), 9);
}

// Only damage moves a store aside. A FIFO where the store or its journal should be is refused
// at once (opening it would block for ever) and nothing is moved.
TEST(PreferencesTest, FifoAtTheStoreOrItsJournalIsRefusedWithoutBlockingAndNothingMoves) {
    for (const char* suffix : {"", "-journal"}) {
        testfolders::TempFolder dir{"zandor-prefs"};
        const std::string path = dir.File(Preferences::kFileName);
        // An empty suffix puts the FIFO in the store's own place, so no store may be made there
        // first. With "-journal" a real store with score 4 stands beside it.
        if (*suffix) MakeStore(path, 4);
        ASSERT_EQ(mkfifo((path + suffix).c_str(), 0644), 0);
        std::string error;
        EXPECT_EQ(Preferences::Open(path, &error), nullptr);
        // The message has to name the file that is the FIFO, which in the second round is the
        // journal and not the store.
        EXPECT_NE(error.find(path + suffix + " is a FIFO"), std::string::npos) << error;
        EXPECT_FALSE(fs::exists(path + ".broken"));
        fs::remove(path + suffix);
        if (*suffix) {
            // With the FIFO gone the store opens with its value, so the refusal changed nothing in
            // it.
            EXPECT_EQ(OpenOrFail(path)->GetInt("score"), 4);
        }
    }
}

TEST(PreferencesTest, OpenInAFolderThatCannotExistFailsNamingThePath) {
    testfolders::TempFolder dir{"zandor-prefs"};
    const std::string blocker = dir.File("file");
    // A regular file in the place of a parent folder makes the path impossible for any user, where
    // missing permissions would not stop root.
    std::ofstream(blocker) << "not a folder";
    const std::string path = blocker + "/" + Preferences::kFileName;
    std::string error;
    EXPECT_EQ(Preferences::Open(path, &error), nullptr);
    EXPECT_NE(error.find(path), std::string::npos) << error;
}

TEST(PreferencesTest, SharedStoreIsReplaceable) {
    // With no store set, Shared falls back to one in memory, as its path ":memory:" shows below.
    Preferences::SetShared(nullptr);
    Preferences::Shared().SetInt("keyMaxLevel", 4);
    EXPECT_EQ(Preferences::Shared().GetInt("keyMaxLevel", 1), 4);
    EXPECT_EQ(Preferences::Shared().Path(), ":memory:");

    testfolders::TempFolder dir{"zandor-prefs"};
    Preferences::SetShared(OpenOrFail(dir.File(Preferences::kFileName)));
    // The default comes back because the 4 was written to the former store; values are not carried
    // over when the shared one is replaced.
    EXPECT_EQ(Preferences::Shared().GetInt("keyMaxLevel", 1), 1);
    EXPECT_EQ(Preferences::Shared().Path(), dir.File(Preferences::kFileName));
    // Later tests get the in-memory store again instead of one tied to this temporary folder.
    Preferences::SetShared(nullptr);
}

// Null stands for a variable that is not set and "" for one set to nothing; both count as no
// value.
struct DefaultDirCase {
    const char* xdg;
    const char* home;
    const char* account;
    const char* expected;
};

// Never a folder relative to wherever the game was started: unset or relative values fall
// through to the account's home, and with none of them there is no default at all.
TEST(PathsTest, DefaultWritableDirFollowsXdgThenHomeThenTheAccount) {
    // The first absolute path wins, in the order xdg, home, account. With "relative/xdg" and
    // "/home/p" the first is passed over and the result is "/home/p/.local/share/zandor". A slash
    // at the end, as in "/data/xdg/", is not doubled.
    const DefaultDirCase cases[] = {
        {"/data/xdg", "/home/p", "/home/a", "/data/xdg/zandor"},
        {"/data/xdg/", "/home/p", nullptr, "/data/xdg/zandor"},
        {nullptr, "/home/p", "/home/a", "/home/p/.local/share/zandor"},
        {"", "/home/p", nullptr, "/home/p/.local/share/zandor"},
        {"relative/xdg", "/home/p", nullptr, "/home/p/.local/share/zandor"},
        {nullptr, nullptr, "/home/a", "/home/a/.local/share/zandor"},
        {nullptr, "", "/home/a", "/home/a/.local/share/zandor"},
        {nullptr, "relative", "/home/a", "/home/a/.local/share/zandor"},
        {nullptr, nullptr, nullptr, ""},
        {nullptr, "relative", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Paths::DefaultWritableDir(c.xdg, c.home, c.account), c.expected)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)") << " "
            << (c.account ? c.account : "(unset)");
    }
}

TEST(PathsTest, SettersOverrideAndEmptyRestoresTheDefault) {
    Paths::SetPackageDir("/opt/zandor/package");
    Paths::SetWritableDir("/tmp/zandor-data");
    EXPECT_EQ(Paths::PackageFile("LocalDB006.db"), "/opt/zandor/package/LocalDB006.db");
    EXPECT_EQ(Paths::WritableFile("LocalDB006.db"), "/tmp/zandor-data/LocalDB006.db");
    Paths::SetPackageDir("");
    Paths::SetWritableDir("");
    // The expected folders are worked out from the running environment, so the test holds on any
    // machine. An unset variable reaches the function as null.
    EXPECT_EQ(Paths::PackageDir(), Paths::DefaultPackageDir(Paths::ProgramDir()));
    EXPECT_EQ(Paths::WritableDir(),
              Paths::DefaultWritableDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"),
                                        Paths::AccountHome().c_str()));
}

TEST(PathsTest, ThePackageIsBesideTheProgramElseInTheInstalledDataFolder) {
    testfolders::TempFolder dir{"zandor-prefs"};
    fs::create_directories(dir.File("usr/games"));
    fs::create_directories(dir.File("usr/share/games/zandor"));
    // No package folder stands beside the program yet, so the lookup goes from usr/games to
    // usr/share/games/zandor.
    EXPECT_EQ(Paths::DefaultPackageDir(dir.File("usr/games")), dir.File("usr/share/games/zandor"));
    fs::create_directories(dir.File("usr/games/package"));
    // Both folders exist now, and the one beside the program is preferred. The changed answer also
    // shows that the disk is looked at on each call.
    EXPECT_EQ(Paths::DefaultPackageDir(dir.File("usr/games")), dir.File("usr/games/package"));
    // The tests run from the build tree, whose package sits beside its programs.
    EXPECT_TRUE(fs::is_regular_file(Paths::PackageFile("LocalDB006.db"))) << Paths::PackageDir();
}

TEST(PathsTest, EnsureWritableDirCreatesNestedFoldersOrSaysWhichPathFailed) {
    testfolders::TempFolder dir{"zandor-prefs"};
    Paths::SetWritableDir(dir.File("a/b/c"));
    std::string error;
    EXPECT_TRUE(Paths::EnsureWritableDir(&error)) << error;
    EXPECT_TRUE(fs::is_directory(dir.File("a/b/c")));

    // A file where a parent folder is needed makes the creation fail, and the error must name the
    // full path asked for.
    std::ofstream(dir.File("plain")) << "x";
    Paths::SetWritableDir(dir.File("plain/sub"));
    EXPECT_FALSE(Paths::EnsureWritableDir(&error));
    EXPECT_NE(error.find(dir.File("plain/sub")), std::string::npos) << error;
    Paths::SetWritableDir("");
}

}  // namespace

namespace {

// One game per data folder, whoever asks: a second process finds the folder taken until the
// first one is gone, however it ends.
TEST(InstanceLockTest, ASecondProcessFindsTheFolderInUseUntilTheFirstIsGone) {
    testfolders::TempFolder dir{"zandor-prefs"};
    // Two pipes fix the order of events: the child reports on "ready" once it has claimed the
    // folder, and the parent writes to "done" when it has finished checking.
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t child = fork();
    if (child == 0) {
        const bool held =
            engine::InstanceLock::Claim(dir.path()) == engine::InstanceLock::Result::Held;
        char c = held ? 'y' : 'n';
        if (write(ready[1], &c, 1) != 1) _exit(2);
        // Waits here with the lock held until the parent has made its own attempt.
        if (read(done[0], &c, 1) != 1) _exit(3);
        _exit(held ? 0 : 1);  // killed or exited, the lock goes with the process
    }
    char c = 0;
    // Blocks until the child has claimed the folder; without this the parent might claim it first.
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    EXPECT_EQ(engine::InstanceLock::Claim(dir.path()), engine::InstanceLock::Result::InUse);
    // A refused claim must not leave this process believing that it holds the folder.
    EXPECT_EQ(engine::InstanceLock::HeldDir(), "");
    c = 'x';
    ASSERT_EQ(write(done[1], &c, 1), 1);
    int status = 0;
    // Once the child has been waited for, its lock is gone although it never called Release, so
    // the next claim succeeds.
    waitpid(child, &status, 0);
    EXPECT_EQ(engine::InstanceLock::Claim(dir.path()), engine::InstanceLock::Result::Held);
    // Asking again for the folder already held is no conflict with oneself.
    EXPECT_EQ(engine::InstanceLock::Claim(dir.path()), engine::InstanceLock::Result::Held);
    // The lock belongs to the whole process, so it is given back before other tests run.
    engine::InstanceLock::Release();
    for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
}

TEST(InstanceLockTest, ALockFileThatIsNoRegularFileIsRefusedWithoutBlocking) {
    testfolders::TempFolder dir{"zandor-prefs"};
    // Opening a FIFO for reading or writing alone can wait for ever for the other end, so the
    // claim has to notice the kind of file and answer Failed, not InUse.
    ASSERT_EQ(mkfifo(dir.File(engine::InstanceLock::kFileName).c_str(), 0644), 0);
    std::string error;
    EXPECT_EQ(engine::InstanceLock::Claim(dir.path(), &error),
              engine::InstanceLock::Result::Failed);
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

}  // namespace
