/*
 * Reduces a locale to one of a fixed set of language codes in Start, then answers text lookups
 * through static methods that reach the database through the manager in use. Start must run before
 * GetLocalizedValue can query; until then callers get their default or the marked key. Lookup
 * holds the fallback order and uses no shared state, so it also works on a database passed in
 * directly.
 */
#include "data/LocalizationManager.h"

#include <array>
#include <cctype>

#include "data/LocalDB.h"
#include "engine/core/Current.h"
#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"

using engine::Log;

namespace {
constexpr std::array<std::string_view, 11> kSupported = {"zh", "en", "fr", "de", "it", "ja",
                                                         "ko", "pt", "ru", "es", "sv"};
constexpr const char* kEnglish = "en";
}  // namespace

LocalizationManager::~LocalizationManager() {
    instance.Release(this);
}

std::string LocalizationManager::LanguageForLocale(std::string_view locale) {
    // Only the language part counts: "zh_CN" and "zh-TW" both read as the one value "zh".
    std::string code;
    // The whole part before the separator must match: "PT-br" gives "pt", while "eng" or "_DE"
    // gives "".
    for (char c : locale) {
        if (c == '_' || c == '-' || c == '.' || c == '@') break;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (std::string_view supported : kSupported) {
        if (code == supported) return code;
    }
    return {};
}

void LocalizationManager::Start(LocalDB* db, const std::vector<std::string>& systemLocales,
                                const std::string& overrideLanguage) {
    // An object that fails to claim the slot keeps a null db_ and an empty language.
    if (!instance.Claim(this)) return;
    db_ = db;
    language = kEnglish;
    if (!overrideLanguage.empty()) {
        const std::string forced = LanguageForLocale(overrideLanguage);
        if (!forced.empty()) {
            language = forced;
            return;
        }
        Log::ErrorParts("LocalizationManager unknown language: ", overrideLanguage);
    }
    // Also reached after an unknown override. Only the first locale counts: {"nl_NL", "de_DE"}
    // gives "en", not "de".
    if (!systemLocales.empty()) {
        const std::string system = LanguageForLocale(systemLocales.front());
        if (!system.empty()) language = system;
    }
}

std::string LocalizationManager::CurrentLanguage() {
    return instance ? instance->language : std::string(kEnglish);
}

std::string LocalizationManager::Lookup(LocalDB& db, const std::string& language,
                                        const std::string& key,
                                        const std::optional<std::string>& defaultEnglish) {
    auto row = db.GetLocalizationForKey(key, language);
    // A row that is found wins even if its val is empty; the fallbacks are for missing rows only.
    if (!row && language != kEnglish) row = db.GetLocalizationForKey(key, kEnglish);
    if (row) return row->val;
    return defaultEnglish ? *defaultEnglish : "!" + key + "!";
}

std::string LocalizationManager::GetLocalizedValue(
    const std::string& key, const std::optional<std::string>& defaultEnglish) {
    if (key.empty()) {
        Log::Info("LocalizationManager GetLocalizedValue empty key");
        return {};
    }
    // The second test covers a manager started with a null db.
    if (!instance || !instance->db_) {
        Log::ErrorParts("LocalizationManager not started; no text for ", key);
        return defaultEnglish ? *defaultEnglish : "!" + key + "!";
    }
    return Lookup(*instance->db_, instance->language, key, defaultEnglish);
}

void LocalizationManager::RestartAppWithLanguage(const std::string& languageCode) {
    engine::Preferences& prefs = engine::Preferences::Shared();
    prefs.SetInt("GDPR", 0);
    prefs.SetString("language_test", languageCode);
}
