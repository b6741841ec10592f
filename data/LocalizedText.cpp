/*
 * Looks up a label's text; even an empty default is passed on, so a missing row gives that
 * default, not "!key!".
 */
#include "data/LocalizedText.h"

#include "data/LocalizationManager.h"

std::string LocalizedText::Resolve() const {
    return LocalizationManager::GetLocalizedValue(key, defaultEnglish);
}
