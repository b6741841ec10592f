#pragma once
// Chooses the player's language once at start-up and looks texts up by key: the player's
// language first, then English, then the caller's default. Main thread only.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Current.h"

class LocalDB;

class LocalizationManager {
  public:
    // The manager in use, or nullptr before the first one starts.
    static inline engine::Current<LocalizationManager> instance;
    // Two-letter code; empty while this object is not the manager in use.
    std::string language;

    LocalizationManager() = default;
    ~LocalizationManager();  // stops being the manager in use
    LocalizationManager(const LocalizationManager&) = delete;
    LocalizationManager& operator=(const LocalizationManager&) = delete;

    // Becomes the manager in use unless another one is, and picks the language:
    // overrideLanguage (--lang) when it names a supported language, else the first of the
    // system's preferred locales ("de_DE", "pt-BR", "zh") when supported, else "en".
    // db serves every lookup and must outlive this manager.
    void Start(LocalDB* db, const std::vector<std::string>& systemLocales,
               const std::string& overrideLanguage = "");

    // The text for key in the language in use. Without a row in that language or in English:
    // defaultEnglish, or "!key!" when none is given. An empty key gives "" and one log line.
    static std::string GetLocalizedValue(
        const std::string& key, const std::optional<std::string>& defaultEnglish = std::nullopt);

    // Stores 0 under "GDPR" and the code under "language_test"; the language in use stays.
    void RestartAppWithLanguage(const std::string& languageCode);

    // The supported code for a locale or language name ("sv_SE.UTF-8" gives "sv"); "" when
    // it is not one of the supported languages.
    static std::string LanguageForLocale(std::string_view locale);
    // Language of the manager in use; "en" when there is none.
    static std::string CurrentLanguage();
    // The lookup with its fallbacks, on a given database and language.
    static std::string Lookup(LocalDB& db, const std::string& language, const std::string& key,
                              const std::optional<std::string>& defaultEnglish);

  private:
    LocalDB* db_ = nullptr;
};
