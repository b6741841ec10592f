// Index: content loading and checks (Fields, Load*, CheckCatalogue), then writing
// (WriteDatabase) and the entry point BuildDatabase.
#include "data/ContentBuilder.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string_view>
#include <vector>

#include "data/DatabaseSchema.h"
#include "data/DbRecords.h"
#include "data/FileOps.h"
#include "engine/platform/FileKind.h"
#include "records/GameGlobals.h"
#include "records/JsonDepth.h"
#include "records/RecordJson.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The state value that brings a stage or level under the live rules of CheckCatalogue; rows in
// another state are still loaded, checked for ids and written.
constexpr int kLive = 2;
// Levels the game cannot start without: the fallback level and the two main-menu levels.
constexpr int kRequiredLevels[] = {GameGlobals::first_level_id, GameGlobals::mainMenuLevelTall,
                                   GameGlobals::mainMenuLevelWide};
// Balls and baskets must lie in the field; tall screens show 8 more units of sand on top.
constexpr float kFieldTop = GameGlobals::fieldHeight + 8.0f;

// Thrown only inside this file; BuildDatabase turns it into its error text.
struct ContentError {
    // Complete text for the caller, place first and then the problem. The type does not derive
    // from std::exception, so the load step in BuildDatabase has to catch it by name.
    std::string message;
};

// The noreturn mark is relied on: callers go on as if the failed condition cannot hold, and
// ReadJsonFile ends its catch block here without returning a value.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw ContentError{where + ": " + what};
}

Json ReadJsonFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail(path.string(), "cannot be read");
    const std::string text(std::istreambuf_iterator<char>(in), {});
    // The parse, and every copy and dump of what it gives, recurse once per level.
    if (!json_depth::TextWithin(text))
        Fail(path.string(),
             "nested deeper than " + std::to_string(json_depth::kMaxDepth) + " levels");
    // Only the library's own exceptions are turned into a ContentError here, so a syntax error
    // reaches the caller with the file's path in front of it.
    try {
        return Json::parse(text);
    } catch (const Json::exception& e) {
        Fail(path.string(), e.what());
    }
}

// Reads the members of one object, requiring the listed ones and rejecting unknown keys, so
// that a misspelt key is an error rather than a silent default.
class Fields {
  public:
    // Keeps a reference to the object and not a copy, so the parsed document must outlive the
    // Fields made from it; the loaders hold it in a local for that reason. The checks use where_
    // because the parameter has already been moved from.
    Fields(const Json& object, std::string where, const std::vector<const char*>& known)
        : object_(object), where_(std::move(where)) {
        if (!object.is_object()) Fail(where_, "expected an object");
        for (const auto& item : object.items()) {
            const std::string& key = item.key();
            if (std::find_if(known.begin(), known.end(), [&](const char* k) { return key == k; }) ==
                known.end()) {
                Fail(where_, "unknown key \"" + key + "\"");
            }
        }
    }

    bool Has(const char* key) const { return object_.contains(key); }

    // The range is tested on the 64-bit value before narrowing: 2147483648 is refused instead of
    // turning into a negative int. A number written with a fraction, such as 3.0, is not an
    // integer to the parser and is refused too.
    int Int(const char* key) const {
        const Json& v = Get(key);
        if (!v.is_number_integer() || v.get<std::int64_t>() < std::numeric_limits<int>::min() ||
            v.get<std::int64_t>() > std::numeric_limits<int>::max()) {
            Fail(where_, std::string(key) + " must be a 32-bit integer");
        }
        return v.get<int>();
    }

    // Whole numbers are accepted as well, so 5 in the content reads as 5.0f.
    float Float(const char* key) const {
        const Json& v = Get(key);
        if (!v.is_number()) Fail(where_, std::string(key) + " must be a number");
        return v.get<float>();
    }

    std::string Text(const char* key) const {
        const Json& v = Get(key);
        if (!v.is_string()) Fail(where_, std::string(key) + " must be a text");
        return v.get<std::string>();
    }

    // Returns a reference into the parsed document, valid only as long as that document.
    const Json& Object(const char* key) const {
        const Json& v = Get(key);
        if (!v.is_object()) Fail(where_, std::string(key) + " must be an object");
        return v;
    }

  private:
    // All typed getters go through here, so a missing key is reported in the same way for each of
    // them. A caller that allows a key to be absent must ask Has first, as ReadColumns does.
    const Json& Get(const char* key) const {
        const auto it = object_.find(key);
        if (it == object_.end()) Fail(where_, std::string("missing key \"") + key + "\"");
        return *it;
    }

    const Json& object_;
    std::string where_;
};

// The keys of a record's content object: its table's columns.
template <typename Record>
std::vector<const char*> ColumnNames() {
    // Taking the names from the table keeps the accepted keys and the written columns in step: a
    // column added to a record's table is at once a known key, and a required one unless its
    // loader lists it otherwise.
    std::vector<const char*> names;
    db::TableOf<Record>::table.ForEach([&](const auto& column) { names.push_back(column.name); });
    return names;
}

// ReadColumns picks one of these overloads by the type of the record's field. The non-const
// reference rules out conversions, so a column whose field is, say, a double or a bool fails to
// compile until it gets an overload of its own.
void ReadValue(const Fields& f, const char* key, int& v) {
    v = f.Int(key);
}
void ReadValue(const Fields& f, const char* key, float& v) {
    v = f.Float(key);
}
void ReadValue(const Fields& f, const char* key, std::string& v) {
    v = f.Text(key);
}

// The string_view elements make this compare characters; comparing the const char pointers
// themselves would miss equal names stored at different addresses.
bool Listed(std::initializer_list<std::string_view> names, const char* name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Reads every column of `r` from its content object, in table order, each as its field's type.
// A column in `optional` may be left out and then keeps the value `r` has; those in `ownRules`
// are the caller's to read.
template <typename Record>
void ReadColumns(const Fields& f, Record& r, std::initializer_list<std::string_view> optional,
                 std::initializer_list<std::string_view> ownRules = {}) {
    db::TableOf<Record>::table.ForEach([&](const auto& column) {
        // Own-rule columns are passed over without even a check that they are present, so the
        // caller must read them with a getter that insists on the key, as the loaders do with
        // Object.
        if (Listed(ownRules, column.name)) return;
        // Only absence is excused: an optional column that is present must still have the right
        // type.
        if (Listed(optional, column.name) && !f.Has(column.name)) return;
        ReadValue(f, column.name, r.*column.field);
    });
}

// Everything read from the content folder, held in memory until it has passed every check. Each
// vector becomes the rows of one table, inserted in the order they have here.
struct Content {
    std::vector<Stage> stages;
    std::vector<Level> levels;
    std::vector<LevelSolution> solutions;
    std::vector<LocalizationLanguage> texts;
    std::vector<Version> versions;
    std::vector<app_config> config;
};

// The .json files of a folder, sorted by name; none when the folder does not exist.
std::vector<fs::path> JsonFilesIn(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    // The error_code form answers false for a missing folder where the other form could throw,
    // which is what makes the solutions folder optional.
    if (!fs::is_directory(dir, ec)) return files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    // Directory order is unspecified, so sorting makes the first error reported the same on each
    // run. It compares names as text, with 10.json before 2.json, which is why the level and
    // solution loaders sort again by number.
    std::sort(files.begin(), files.end());
    return files;
}

// Files are named after the id they hold, so that a reviewer finds a level by its id.
void CheckFileNamedAfter(const fs::path& file, int id) {
    // The comparison is on the exact text, so 007.json is refused for id 7. It also means two
    // files of one folder cannot claim the same id.
    if (file.stem().string() != std::to_string(id)) {
        Fail(file.string(), "file name must be " + std::to_string(id) + ".json");
    }
}

void LoadStages(const fs::path& dir, Content& content) {
    const fs::path file = dir / "stages.json";
    const Json list = ReadJsonFile(file);
    if (!list.is_array()) Fail(file.string(), "expected a list of stages");
    for (size_t i = 0; i < list.size(); ++i) {
        // The index counts from 0, so an error in the first entry of the list names stage 0,
        // whatever id that entry has.
        const Fields f(list[i], file.string() + " stage " + std::to_string(i),
                       ColumnNames<Stage>());
        Stage stage;
        ReadColumns(f, stage, {"stagedata"});
        content.stages.push_back(stage);
    }
}

// Parses a level's data into its record and applies the rules the parser does not know. The result
// always carries the id of its row, and the caller serialises it again, so the stored text is in
// the form RecordJson writes and not as typed in the file.
LevelData CheckedLevelData(const Json& leveldata, int id, const std::string& where) {
    LevelData level;
    std::string error;
    if (!RecordJson::FromJson(leveldata.dump(), &level, &error)) Fail(where, "leveldata: " + error);
    // A level_id of 0 counts as not given. Any other value must match the row: a file copied from
    // level 12 to 13 with the inner id left at 12 stops here.
    if (level.level_id != 0 && level.level_id != id) {
        Fail(where, "leveldata level_id " + std::to_string(level.level_id) + " differs from id");
    }
    level.level_id = id;
    const size_t cells = GameGlobals::soilColumns * GameGlobals::soilRows;
    // An empty list is allowed and stays empty; a partly filled grid is an error.
    if (!level.soilItems.empty() && level.soilItems.size() != cells) {
        Fail(where, "soilItems must have " + std::to_string(cells) + " entries");
    }
    if (level.ballItems.empty()) Fail(where, "a level needs at least one ball");
    for (const BallItem& ball : level.ballItems) {
        for (engine::Vec2 p : {ball.startPos, ball.basketPos}) {
            // The edges belong to the field: x of exactly 0 or fieldWidth passes.
            if (p.x < 0 || p.x > GameGlobals::fieldWidth || p.y < 0 || p.y > kFieldTop) {
                Fail(where, "a ball or basket lies outside the field");
            }
        }
    }
    return level;
}

void LoadLevels(const fs::path& dir, Content& content) {
    for (const fs::path& file : JsonFilesIn(dir / "levels")) {
        const Json document = ReadJsonFile(file);
        const Fields f(document, file.string(), ColumnNames<Level>());
        Level level;
        CheckFileNamedAfter(file, f.Int("id"));
        // Set before ReadColumns, which leaves the field alone when the key is absent, so 1 is the
        // default and the file can override it.
        level.uploaded = 1;
        ReadColumns(f, level, {"creator", "uploaded"}, {"leveldata"});
        // Must follow ReadColumns, since level.id is still unread before it.
        level.leveldata =
            RecordJson::ToJson(CheckedLevelData(f.Object("leveldata"), level.id, file.string()));
        content.levels.push_back(level);
    }
    std::sort(content.levels.begin(), content.levels.end(),
              [](const Level& a, const Level& b) { return a.id < b.id; });
}

void LoadSolutions(const fs::path& dir, Content& content) {
    for (const fs::path& file : JsonFilesIn(dir / "solutions")) {
        const Json document = ReadJsonFile(file);
        const Fields f(document, file.string(), ColumnNames<LevelSolution>());
        LevelSolution row;
        CheckFileNamedAfter(file, f.Int("level_id"));
        row.uploaded = 1;
        ReadColumns(f, row, {"uploaded"}, {"solution"});
        Solution solution;
        std::string error;
        if (!RecordJson::FromJson(f.Object("solution").dump(), &solution, &error)) {
            Fail(file.string(), "solution: " + error);
        }
        // Stored from the parsed record, so a solution that RecordJson cannot read never reaches
        // the database.
        row.solution = RecordJson::ToJson(solution);
        content.solutions.push_back(row);
    }
    std::sort(
        content.solutions.begin(), content.solutions.end(),
        [](const LevelSolution& a, const LevelSolution& b) { return a.level_id < b.level_id; });
}

void LoadTexts(const fs::path& dir, Content& content) {
    const fs::path file = dir / "texts.json";
    const Json texts = ReadJsonFile(file);
    if (!texts.is_object()) Fail(file.string(), "expected an object of keys");
    // nlohmann's objects iterate in key order, so rows come out sorted.
    for (const auto& [key, byLanguage] : texts.items()) {
        const std::string where = file.string() + " key \"" + key + "\"";
        if (key.empty()) Fail(file.string(), "empty key");
        if (!byLanguage.is_object()) Fail(where, "expected an object of languages");
        // This pass proves that each supported language has a non-empty text. The next one rejects
        // extra languages and can then call get without a type check, because a language that
        // passes there was checked here. Swapping the two would lose that guarantee.
        for (const char* language : ContentBuilder::kLanguages) {
            const auto it = byLanguage.find(language);
            if (it == byLanguage.end()) Fail(where, std::string("missing language ") + language);
            if (!it->is_string() || it->get<std::string>().empty()) {
                Fail(where, std::string("text for ") + language + " must be a non-empty text");
            }
        }
        for (const auto& [language, text] : byLanguage.items()) {
            const auto& all = ContentBuilder::kLanguages;
            if (std::find(all.begin(), all.end(), language) == all.end()) {
                Fail(where, "unsupported language " + language);
            }
            content.texts.push_back(LocalizationLanguage{key, language, text.get<std::string>()});
        }
    }
}

// An object of name -> text.
std::vector<std::pair<std::string, std::string>> LoadTextMap(const fs::path& file) {
    const Json map = ReadJsonFile(file);
    if (!map.is_object()) Fail(file.string(), "expected an object");
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& [name, value] : map.items()) {
        if (!value.is_string()) Fail(file.string(), "value of \"" + name + "\" must be a text");
        pairs.emplace_back(name, value.get<std::string>());
    }
    return pairs;
}

void LoadVersionsAndConfig(const fs::path& dir, Content& content) {
    const fs::path versions = dir / "versions.json";
    for (auto& [name, stamp] : LoadTextMap(versions)) content.versions.push_back({name, stamp});
    const bool hasCatalogue = std::any_of(content.versions.begin(), content.versions.end(),
                                          [](const Version& v) { return v.name == "catalogue"; });
    if (!hasCatalogue) Fail(versions.string(), "missing \"catalogue\"");
    for (auto& [prop, val] : LoadTextMap(dir / "app_config.json")) {
        content.config.push_back({prop, val});
    }
}

// Checks that span several files, so it must run after all the loaders. Stops at the first problem
// found.
void CheckCatalogue(const fs::path& dir, const Content& content) {
    const std::string where = dir.string();
    std::set<int> stageIds;
    for (const Stage& s : content.stages) {
        if (s.id < 1) Fail(where + "/stages.json", "stage ids start at 1");
        if (!stageIds.insert(s.id).second) {
            Fail(where + "/stages.json", "stage " + std::to_string(s.id) + " appears twice");
        }
    }
    std::set<int> levelIds;
    std::set<int> stagesWithLiveLevels;
    for (const Level& l : content.levels) {
        if (!levelIds.insert(l.id).second) {
            Fail(where + "/levels", "level " + std::to_string(l.id) + " appears twice");
        }
        // A stage_id below 1 means the level belongs to no stage, so there is nothing to look up.
        if (l.stage_id >= 1 && !stageIds.count(l.stage_id)) {
            Fail(where + "/levels/" + std::to_string(l.id) + ".json",
                 "stage " + std::to_string(l.stage_id) + " does not exist");
        }
        if (l.state == kLive) stagesWithLiveLevels.insert(l.stage_id);
    }
    // Only presence is asked for, in any state. This is also what rejects a missing or empty
    // levels folder, which LoadLevels accepts as no levels.
    for (int required : kRequiredLevels) {
        if (!levelIds.count(required)) {
            Fail(where + "/levels", "level " + std::to_string(required) + " is required");
        }
    }
    std::set<std::string> textKeys;
    for (const LocalizationLanguage& t : content.texts) textKeys.insert(t.key);
    for (const Stage& s : content.stages) {
        // A stage that is not live may be unfinished: it needs neither a live level nor texts for
        // its title.
        if (s.state != kLive) continue;
        if (!stagesWithLiveLevels.count(s.id)) {
            Fail(where + "/stages.json",
                 "live stage " + std::to_string(s.id) + " has no live level");
        }
        if (!textKeys.count(s.title)) {
            Fail(where + "/texts.json", "no texts for the stage title \"" + s.title + "\"");
        }
    }
    for (const LevelSolution& s : content.solutions) {
        if (!levelIds.count(s.level_id)) {
            Fail(where + "/solutions/" + std::to_string(s.level_id) + ".json",
                 "level does not exist");
        }
    }
}

template <typename Record>
void InsertRows(SQLite::Database& db, const std::vector<Record>& rows) {
    SQLite::Statement insert(db, db::InsertSql<Record>());
    for (const Record& r : rows) {
        db::BindRow(insert, r);
        insert.exec();
        // SQLite refuses new bindings on a statement that has been stepped and not reset. A reset
        // keeps the old bindings, so BindRow has to set every column or a row would inherit a
        // value from the one before.
        insert.reset();
    }
}

void WriteDatabase(const Content& content, const std::string& path) {
    SQLite::Database db(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // With a rollback journal the committed database is a single file, which the caller can move
    // with one rename; a write-ahead log could leave data in a second file beside it.
    db.exec("PRAGMA journal_mode=DELETE");
    // Tables, index and rows are committed together. An exception on the way rolls back as this
    // object is destroyed, and one commit also spares a disk sync for each row.
    SQLite::Transaction transaction(db);
    for (const std::string& create : DatabaseSchema()) db.exec(create);
    // A stage's levels in their order without a pass over every row: each row carries its whole
    // level, and entering, completing and listing levels ask for one stage's levels again and
    // again.
    db.exec("CREATE INDEX LevelByStage ON Level (stage_id, sort_order, id)");

    InsertRows(db, content.stages);
    InsertRows(db, content.levels);
    InsertRows(db, content.solutions);
    InsertRows(db, content.texts);
    InsertRows(db, content.versions);
    InsertRows(db, content.config);
    transaction.commit();
}

}  // namespace

bool ContentBuilder::BuildDatabase(const std::string& contentDir, const std::string& outPath,
                                   std::string* error) {
    // All content is loaded and checked before the disk is touched, so a content error leaves an
    // existing database as it was.
    Content content;
    try {
        const fs::path dir(contentDir);
        LoadStages(dir, content);
        LoadLevels(dir, content);
        LoadSolutions(dir, content);
        LoadTexts(dir, content);
        LoadVersionsAndConfig(dir, content);
        CheckCatalogue(dir, content);
    } catch (const ContentError& e) {
        if (error) *error = e.message;
        return false;
    }

    std::string reason;
    // The rename below would put the database in place of a device node or a FIFO.
    if (!engine::IsRegularOrAbsent(outPath, &reason)) {
        if (error) *error = "refusing to write the database over " + reason;
        return false;
    }
    // Placed beside the target because a rename is atomic only within one file system. The process
    // id keeps two builds running at once from writing to the same file.
    const std::string temp = outPath + ".building-" + std::to_string(::getpid());
    if (!FileOps::EnsureWritableFolder(FileOps::FolderOf(outPath), &reason)) {
        if (error) *error = reason;
        return false;
    }
    // A leftover from a killed run with the same process id would make the CREATE statements fail,
    // and SQLite could try to roll a stale journal back into the new file.
    FileOps::RemoveIfExists(temp);
    FileOps::RemoveIfExists(temp + "-journal");
    try {
        WriteDatabase(content, temp);
    } catch (const std::exception& e) {
        FileOps::RemoveIfExists(temp);
        FileOps::RemoveIfExists(temp + "-journal");
        if (error) *error = "cannot write " + temp + ": " + e.what();
        return false;
    }
    // The sync comes first so that after a power cut the final name cannot point at data that was
    // never written out. WriteDatabase has closed its connection by now, so nothing holds the file
    // open during the rename.
    if (!FileOps::SyncFile(temp, &reason) || !FileOps::ReplaceAtomically(temp, outPath, &reason)) {
        FileOps::RemoveIfExists(temp);
        if (error) *error = reason;
        return false;
    }
    return true;
}

bool ContentBuilder::BuildPackage(const std::string& contentDir, const std::string& packageDir,
                                  std::string* error) {
    std::error_code ec;
    fs::create_directories(packageDir, ec);
    if (ec) {
        if (error) *error = "cannot create " + packageDir + ": " + ec.message();
        return false;
    }
    // Passes error straight on, as BuildDatabase fills it on each of its failure paths.
    if (!BuildDatabase(contentDir, packageDir + "/" + GameGlobals::local_db, error)) return false;
    const fs::path themes = fs::path(contentDir) / "themes" / "ThemePack.json";
    // The theme pack is optional: without one in the content the package is still complete and the
    // result is true.
    if (fs::exists(themes, ec)) {
        fs::copy_file(themes, fs::path(packageDir) / "ThemePack.json",
                      fs::copy_options::overwrite_existing, ec);
        if (ec) {
            if (error) *error = "cannot copy " + themes.string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}
