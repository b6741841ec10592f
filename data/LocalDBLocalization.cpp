// The two operations on the table of localized texts.
#include "data/LocalDB.h"
#include "data/LocalDBRows.h"
#include "engine/core/Log.h"

// Reads and writes one localized text, identified by key and language together; the write uses the
// read to find out whether that pair already has a row.
std::optional<LocalizationLanguage> LocalDB::GetLocalizationForKey(const std::string& key,
                                                                   const std::string& language) {
    return QueryOne<LocalizationLanguage>(
        "SELECT * FROM LocalizationLanguage WHERE key = ? AND language = ?", {key, language});
}

void LocalDB::UpdateLocalization(const std::string& key, const std::string& language,
                                 const std::string& val) {
    if (GetLocalizationForKey(key, language)) {
        const char* sql = "UPDATE LocalizationLanguage SET val = ? WHERE key = ? AND language = ?";
        engine::Log::InfoParts("query:", sql);
        ExecuteNonQuery(sql, {val, key, language});
    } else {
        // A new language for a known key also comes here, since the lookup needs both to match;
        // each language has its own row.
        ExecuteNonQuery(db::InsertSql<LocalizationLanguage>(),
                        localdb_rows::RowValues(LocalizationLanguage{key, language, val}));
    }
}
