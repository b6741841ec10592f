#pragma once
// Builds the shipped level database from the reviewable text sources in content/:
//   stages.json          list of Stage rows
//   levels/<id>.json     one Level row each, with "leveldata" as a level object
//   solutions/<id>.json  one LevelSolution row each, with "solution" as a solution object
//   texts.json           key -> {language -> text}, every key in every supported language
//   versions.json        name -> timestamp; "catalogue" is required
//   app_config.json      prop -> text
// The content is checked first (each fault named with its file); the database is then
// written to a temporary file and renamed over outPath, so outPath is either the old file or
// a complete new one. The same content always gives the same rows in the same order.
#include <array>
#include <string>

class ContentBuilder {
  public:
    // Language codes every text must have.
    static constexpr std::array<const char*, 11> kLanguages = {"en", "de", "fr", "it", "es", "pt",
                                                               "ru", "sv", "zh", "ja", "ko"};

    // False, with *error naming the file or path at fault, when the content is invalid or the
    // database cannot be written.
    static bool BuildDatabase(const std::string& contentDir, const std::string& outPath,
                              std::string* error);
    // Builds contentDir's database into packageDir under the name the game opens, and copies
    // the theme pack beside it: the package a session starts from.
    static bool BuildPackage(const std::string& contentDir, const std::string& packageDir,
                             std::string* error);
};
