#pragma once
// The localized text of one label: its key and the text to show when no row matches.
// The label's owner calls Resolve once when the label starts; the text is not refreshed.
#include <string>

class LocalizedText {
  public:
    std::string key;
    std::string defaultEnglish;

    LocalizedText() = default;
    LocalizedText(std::string key, std::string defaultEnglish)
        : key(std::move(key)), defaultEnglish(std::move(defaultEnglish)) {}

    // The text for the label in the language in use.
    std::string Resolve() const;
};
