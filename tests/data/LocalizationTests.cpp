/*
 * Checks how LocalizationManager picks its language and finds texts. Start sets the language from
 * the locales or a forced value and registers the manager as the one instance; the static lookups
 * then go through that instance to the database, with English and then the caller's default as
 * fallback. Since the instance is process-wide, managers here are locals whose destruction clears
 * it before the next test.
 */
#include <gtest/gtest.h>

#include "data/LocalDB.h"
#include "data/LocalizationManager.h"
#include "data/LocalizedText.h"
#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "tests/data/DataTestSupport.h"

namespace {

using namespace datatest;

struct LanguageCase {
    std::vector<std::string> locales;
    std::string forced;
    std::string expected;
};

class LocalizationTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // A manager left over from an earlier test would keep the instance and make the next Start
        // do nothing.
        ASSERT_EQ(LocalizationManager::instance, nullptr);
        db->UpdateLocalization("OnlyEnglish", "en", "Only English");
        db->UpdateLocalization("OnlyGerman", "de", "Nur Deutsch");
    }
};

TEST_F(LocalizationTest, LanguageComesFromTheFirstSystemLocaleOrTheOverride) {
    // The part after the language code is cut off and case is ignored: ZH-tw gives zh. Only the
    // first locale counts, so nl followed by de gives en, and an unsupported override such as xx
    // is passed over in favour of the locale.
    const LanguageCase cases[] = {
        {{"de_DE"}, "", "de"},
        {{"de-AT.UTF-8"}, "", "de"},
        {{"sv_SE@euro"}, "", "sv"},
        {{"zh_CN"}, "", "zh"},
        {{"ZH-tw"}, "", "zh"},
        {{"ja"}, "", "ja"},
        {{"nl_NL"}, "", "en"},
        {{"nl", "de"}, "", "en"},
        {{}, "", "en"},
        {{"C"}, "", "en"},
        {{"de"}, "fr", "fr"},
        {{"de"}, "PT-br", "pt"},
        {{"de"}, "xx", "de"},
        {{}, "ko", "ko"},
    };
    for (const LanguageCase& c : cases) {
        // Created inside the loop so that each manager gives up the instance before the next one
        // starts.
        LocalizationManager manager;
        manager.Start(db.get(), c.locales, c.forced);
        EXPECT_EQ(manager.language, c.expected)
            << (c.locales.empty() ? "(none)" : c.locales[0]) << " / " << c.forced;
    }
    EXPECT_EQ(LocalizationManager::instance, nullptr);
}

struct LookupCase {
    const char* language;
    const char* key;
    // Without a default, a key that is not found comes back between exclamation marks.
    std::optional<std::string> defaultEnglish;
    const char* expected;
};

TEST_F(LocalizationTest, LookupFallsBackToEnglishThenToTheDefault) {
    // OnlyGerman asked for in English gives the default, since the fallback never tries German.
    // PLAY in nl uses the English row, not the default x.
    const LookupCase cases[] = {
        {"de", "PLAY", "PLAY", "SPIELEN"},
        {"de", "OnlyEnglish", "default", "Only English"},
        {"de", "Nowhere", "default", "default"},
        {"de", "Nowhere", std::nullopt, "!Nowhere!"},
        {"en", "OnlyGerman", "default", "default"},
        {"nl", "PLAY", "x", "PLAY"},
        {"zh", "Level", std::nullopt, "关卡"},
        {"ko", "", "default", ""},
    };
    for (const LookupCase& c : cases) {
        LocalizationManager manager;
        manager.Start(db.get(), {c.language});
        EXPECT_EQ(LocalizationManager::GetLocalizedValue(c.key, c.defaultEnglish), c.expected)
            << c.language << " " << c.key;
    }
}

TEST_F(LocalizationTest, EnglishMissingKeyIsLookedUpOnce) {
    LocalizationManager manager;
    manager.Start(db.get(), {"en_GB"});
    // Removes the key in every language, English included, so no row is left to fall back on.
    db->ExecuteNonQuery("DELETE FROM LocalizationLanguage WHERE key = ?", {"Level"});
    EXPECT_EQ(LocalizationManager::GetLocalizedValue("Level"), "!Level!");
    EXPECT_EQ(LocalizationManager::GetLocalizedValue("Level", "Level"), "Level");
}

TEST_F(LocalizationTest, EmptyKeyGivesEmptyTextAndOneLine) {
    LocalizationManager manager;
    manager.Start(db.get(), {"de"});
    engine::LogCapture log;
    EXPECT_EQ(LocalizationManager::GetLocalizedValue("", "anything"), "");
    EXPECT_EQ(log.Count("LocalizationManager GetLocalizedValue empty key"), 1);
}

TEST_F(LocalizationTest, SecondManagerDoesNotTakeOver) {
    LocalizationManager first;
    first.Start(db.get(), {"de"});
    {
        LocalizationManager second;
        second.Start(db.get(), {"fr"});
        EXPECT_EQ(LocalizationManager::instance, &first);
        EXPECT_EQ(second.language, "");
        EXPECT_EQ(LocalizationManager::GetLocalizedValue("PLAY"), "SPIELEN");
    }
    // Destroying a manager that is not the registered one must leave the instance alone.
    EXPECT_EQ(LocalizationManager::instance, &first);
    first.Start(db.get(), {"fr"});
    EXPECT_EQ(first.language, "de") << "the language is chosen once";
}

TEST_F(LocalizationTest, ManagerThatGoesAwayLeavesRoomForANewOne) {
    {
        LocalizationManager first;
        first.Start(db.get(), {"de"});
    }
    EXPECT_EQ(LocalizationManager::instance, nullptr);
    EXPECT_EQ(LocalizationManager::CurrentLanguage(), "en");
    // The default differs from the English row PLAY, which shows that without a manager the
    // database is not consulted.
    EXPECT_EQ(LocalizationManager::GetLocalizedValue("PLAY", "PLAY!"), "PLAY!");
    LocalizationManager next;
    next.Start(db.get(), {"it"});
    EXPECT_EQ(LocalizationManager::GetLocalizedValue("PLAY"), "GIOCA");
}

TEST_F(LocalizationTest, LocalizedTextResolvesItsKey) {
    LocalizationManager manager;
    manager.Start(db.get(), {"ru_RU"});
    EXPECT_EQ(LocalizedText("PLAY", "PLAY").Resolve(), "ИГРАТЬ");
    EXPECT_EQ(LocalizedText("Nowhere", "Shown instead").Resolve(), "Shown instead");
    EXPECT_EQ(LocalizedText("", "ignored").Resolve(), "");
}

TEST_F(LocalizationTest, RestartWithLanguageStoresPreferencesOnly) {
    // In-memory preferences keep the test away from stored ones; they are shared by the process,
    // so the last line takes them out again.
    engine::Preferences::SetShared(engine::Preferences::OpenInMemory());
    engine::Preferences::Shared().SetInt("GDPR", 1);
    LocalizationManager manager;
    manager.Start(db.get(), {"de"});
    manager.RestartAppWithLanguage("ja");
    // The default 7 separates a stored 0 from a missing entry.
    EXPECT_EQ(engine::Preferences::Shared().GetInt("GDPR", 7), 0);
    EXPECT_EQ(engine::Preferences::Shared().GetString("language_test"), "ja");
    EXPECT_EQ(manager.language, "de");
    engine::Preferences::SetShared(nullptr);
}

TEST_F(LocalizationTest, UpdateLocalizationInsertsThenUpdatesWithAQueryLine) {
    EXPECT_FALSE(db->GetLocalizationForKey("NEW", "sv"));
    engine::LogCapture log;
    db->UpdateLocalization("NEW", "sv", "NY");
    // Only an update of an existing row logs a query line, so the count tells which path ran.
    EXPECT_EQ(log.Count("query:"), 0);
    db->UpdateLocalization("NEW", "sv", "NYARE");
    EXPECT_EQ(log.Count("query:"), 1);
    EXPECT_EQ(db->GetLocalizationForKey("NEW", "sv")->val, "NYARE");
    EXPECT_FALSE(db->GetLocalizationForKey("NEW", "en"));
}

}  // namespace
