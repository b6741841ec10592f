// zandor-levels: the level tool. One subcommand per entry of kCommands; each gets the
// arguments after its name and returns the exit code (0 done, 1 failed, 2 bad arguments).
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "data/ContentBuilder.h"
#include "data/LocalDB.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/platform/FileKind.h"
#include "engine/platform/FileWrite.h"
#include "engine/render/Screenshot.h"
#include "game/GameManager.h"
#include "records/JsonDepth.h"
#include "session/GameSession.h"
#include "support/Assets.h"
#include "synth/IconSynth.h"
#include "tools/LevelSheet.h"
#include "tools/LevelTransfer.h"
#include "tools/Probes.h"
#include "tools/SolutionTool.h"

#ifndef ZANDOR_SOURCE_DIR
#define ZANDOR_SOURCE_DIR "."
#endif

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kBadArguments = 2;

using Args = std::vector<std::string>;

struct Command {
    const char* name;
    const char* usage;  // arguments after the name
    int (*run)(const Args& args);
};

int RunBuildDb(const Args& args);
int RunBuildAssets(const Args& args);
int RunBuildIcons(const Args& args);
int RunRecord(const Args& args);
int RunVerify(const Args& args);
int RunNaive(const Args& args);
int RunSheet(const Args& args);
int RunScribble(const Args& args);
int RunRough(const Args& args);
int RunSoak(const Args& args);
int RunImport(const Args& args);
int RunExport(const Args& args);

constexpr Command kCommands[] = {
    {"build-db", "OUT.db [--content DIR]", RunBuildDb},
    {"build-assets", "PACKAGE_DIR", RunBuildAssets},
    {"build-icons", "DIR", RunBuildIcons},
    {"record",
     "ID --strokes FILE | --all [--stage N] [--check] [--content DIR] [--partial] [--verbose]",
     RunRecord},
    {"verify", "[ID ... | --stage N] [--content DIR] [--seconds S] [--size WxH] [--verbose]",
     RunVerify},
    {"naive", "[ID ... | --stage N] [--content DIR] [--seconds S] [--size WxH] [--verbose]",
     RunNaive},
    {"scribble",
     "[ID ... | --stage N] [--tries N] [--limits FILE] [--content DIR] [--seconds S] [--verbose]",
     RunScribble},
    {"sheet", "OUT.png [ID ... | --stage N] [--content DIR] [--solved] [--verbose]", RunSheet},
    {"rough", "[ID ...] [--content DIR] [--tries N] [--jitter U] [--verbose]", RunRough},
    {"soak", "--minutes M [--warmup S] [--content DIR]", RunSoak},
    {"import", "CODE|FILE --id ID --stage N [--content DIR] [--verbose]", RunImport},
    {"export", "ID [--content DIR]", RunExport},
};

void PrintUsage(std::FILE* out) {
    std::fprintf(out, "usage:\n");
    for (const Command& c : kCommands)
        std::fprintf(out, "  zandor-levels %s %s\n", c.name, c.usage);
}

int BadArguments(const char* why) {
    std::fprintf(stderr, "zandor-levels: %s\n", why);
    PrintUsage(stderr);
    return kBadArguments;
}

// Draws the desktop icon at the sizes the icon theme wants, as DIR/<size>/zandor.png.
int RunBuildIcons(const Args& args) {
    if (args.size() != 1 || args[0].starts_with("--"))
        return BadArguments("build-icons needs a folder");
    for (int size : {64, 128, 256, 512}) {
        const std::string dir = args[0] + "/" + std::to_string(size);
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (ec || !engine::SavePNG(dir + "/zandor.png", IconSynth::Draw(size), size, size)) {
            std::fprintf(stderr, "zandor-levels: cannot write the icon into %s\n", dir.c_str());
            return kFailed;
        }
    }
    return kOk;
}

// Makes every sound clip and texture into the package folder (sounds/, textures/), so that a
// start reads them instead of making them.
int RunBuildAssets(const Args& args) {
    if (args.size() != 1 || args[0].starts_with("--"))
        return BadArguments("build-assets needs the package folder");
    std::string error;
    if (!Assets::WriteAssetFiles(args[0], &error)) {
        std::fprintf(stderr, "zandor-levels build-assets: %s\n", error.c_str());
        return kFailed;
    }
    std::printf("wrote %zu clips and %zu textures to %s\n", Assets::ClipNames().size(),
                Assets::TextureNames().size(), args[0].c_str());
    return kOk;
}

// Builds the shipped database from the content folder.
int RunBuildDb(const Args& args) {
    std::string out;
    std::string contentDir = ZANDOR_SOURCE_DIR "/content";
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--content") {
            if (i + 1 >= args.size()) return BadArguments("--content needs a folder");
            contentDir = args[++i];
        } else if (args[i].starts_with("--")) {
            return BadArguments(("unknown option " + args[i]).c_str());
        } else if (out.empty()) {
            out = args[i];
        } else {
            return BadArguments("build-db takes one output file");
        }
    }
    if (out.empty()) return BadArguments("build-db needs an output file");

    std::string error;
    if (!ContentBuilder::BuildDatabase(contentDir, out, &error)) {
        std::fprintf(stderr, "zandor-levels build-db: %s\n", error.c_str());
        return kFailed;
    }
    std::printf("built %s from %s\n", out.c_str(), contentDir.c_str());
    return kOk;
}

// A scratch folder for one run of a subcommand, removed with everything in it.
class WorkFolder {
  public:
    WorkFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zandor-levels-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~WorkFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    bool ok() const { return !path_.empty(); }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

bool ParseId(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, out);
    return r.ec == std::errc() && r.ptr == end && out > 0;
}

bool ParseSeconds(const std::string& text, float& out) {
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, out);
    return r.ec == std::errc() && r.ptr == end && std::isfinite(out) && out > 0;
}

bool ReadFile(const std::string& path, std::string& out) {
    // A FIFO would block the tool, a device might never end.
    if (!engine::IsRegularFile(path)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// Writes `text` to a file of its own beside `path` and renames it over `path`, so a failed write
// leaves the old file; refuses a `path` that exists and is not a regular file.
bool WriteFileWhole(const std::string& path, const std::string& text, std::string* why) {
    if (!engine::IsRegularOrAbsent(path, why)) {
        *why = "refusing to write over " + *why;
        return false;
    }
    const std::string temp = path + ".writing-" + std::to_string(::getpid());
    if (!engine::WriteWholeFile(temp, text, why)) {
        std::remove(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        *why = "cannot write " + path + ": " + std::strerror(errno);
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

// The game's own log lines stay quiet unless asked for; the tool reports what matters.
void QuietGameLog(bool verbose) {
    if (!verbose) engine::Log::SetEnabled(false, false);
}

struct SessionArgs {
    std::string contentDir = ZANDOR_SOURCE_DIR "/content";
    std::vector<int> ids;
    std::vector<std::string> files;  // arguments that are neither options nor ids
    std::string strokes;
    float seconds = 120.0f;
    int width = 1080, height = 1920;
    int stage = 0;  // only the live levels of this stage; 0: no such filter
    int tries = 8;
    float jitter = 1.5f;
    bool verbose = false;
    bool partial = false;
    bool all = false;
    bool solved = false;
    bool check = false;  // record: play the strokes, write nothing
};

// "WxH" in pixels, each side 16 to 8192.
bool ParseSize(const std::string& text, int& w, int& h) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    const char* b = text.data();
    const auto rw = std::from_chars(b, b + x, w);
    const auto rh = std::from_chars(b + x + 1, b + text.size(), h);
    return rw.ec == std::errc() && rw.ptr == b + x && rh.ec == std::errc() &&
           rh.ptr == b + text.size() && w >= 16 && h >= 16 && w <= 8192 && h <= 8192;
}

// Shared option parsing; a null error means the arguments were fine.
const char* ParseSessionArgs(const Args& args, SessionArgs& out) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--content") {
            if (!hasValue) return "--content needs a folder";
            out.contentDir = args[++i];
        } else if (a == "--strokes") {
            if (!hasValue) return "--strokes needs a file";
            out.strokes = args[++i];
        } else if (a == "--seconds") {
            if (!hasValue || !ParseSeconds(args[++i], out.seconds))
                return "--seconds needs a positive number";
        } else if (a == "--verbose") {
            out.verbose = true;
        } else if (a == "--size") {
            if (!hasValue || !ParseSize(args[++i], out.width, out.height))
                return "--size needs WxH in pixels, for example 1080x2340";
        } else if (a == "--stage") {
            if (!hasValue || !ParseId(args[++i], out.stage)) return "--stage needs a stage id";
        } else if (a == "--tries") {
            if (!hasValue || !ParseId(args[++i], out.tries)) return "--tries needs a count";
        } else if (a == "--jitter") {
            if (!hasValue || !ParseSeconds(args[++i], out.jitter))
                return "--jitter needs a positive distance";
        } else if (a == "--partial") {
            out.partial = true;
        } else if (a == "--all") {
            out.all = true;
        } else if (a == "--check") {
            out.check = true;
        } else if (a == "--solved") {
            out.solved = true;
        } else if (a.starts_with("--")) {
            return "unknown option";
        } else if (!a.empty() && std::isdigit(static_cast<unsigned char>(a[0]))) {
            int id = 0;
            if (!ParseId(a, id)) return "a level id is a positive integer";
            out.ids.push_back(id);
        } else {
            out.files.push_back(a);
        }
    }
    return nullptr;
}

// The levels a run is about: the ones named, or every live level in running order; with the
// stage of each (0 for a level in no stage).
struct LevelList {
    std::vector<int> ids;
    std::vector<int> stages;
};

bool ListLevels(const std::string& package, const std::vector<int>& named, int stage,
                LevelList& out, std::string* error) {
    auto db = LocalDB::OpenFile(package + "/" + GameGlobals::local_db, "0", error);
    if (!db) return false;
    for (int id : named.empty() ? SolutionTool::StageLevels(*db) : named) {
        const auto level = db->GetLevelForID(id);
        const int stageOf = level ? level->stage_id : 0;
        if (stage > 0 && stageOf != stage) continue;
        out.ids.push_back(id);
        out.stages.push_back(stageOf);
    }
    if (stage > 0 && out.ids.empty()) {
        if (error) *error = "stage " + std::to_string(stage) + " has no live level";
        return false;
    }
    return true;
}

// Records one level from its strokes in a fresh session over the built package and writes the
// solution to <content>/solutions/<id>.json.
int RecordOne(const SessionArgs& a, const std::string& package, const std::string& dataDir, int id,
              const std::string& strokesFile) {
    std::string text, error;
    if (!ReadFile(strokesFile, text)) {
        std::fprintf(stderr, "zandor-levels record: cannot read %s\n", strokesFile.c_str());
        return kFailed;
    }
    StrokeScript script;
    if (!StrokeScript::Parse(text, &script, &error)) {
        std::fprintf(stderr, "zandor-levels record: %s: %s\n", strokesFile.c_str(), error.c_str());
        return kFailed;
    }
    auto session = SolutionTool::OpenSession(package, dataDir, &error);
    if (!session) {
        std::fprintf(stderr, "zandor-levels record: %s\n", error.c_str());
        return kFailed;
    }
    const SolutionTool::Recording r = SolutionTool::Record(*session, id, script);
    if (!r.ok) {
        std::fprintf(stderr, "zandor-levels record: level %d: %s\n", id, r.error.c_str());
        // A partial recording is kept only to be watched (zandor --autoplay); verify fails it.
        if (!a.partial) return kFailed;
    }
    const std::string stamp = session->gm().localDB->GetVersion("solutions");
    session.reset();
    engine::Audio::SetBackend(nullptr);
    if (a.check) {
        std::printf("level %d: its strokes still solve it in %.1f s\n", id, r.gameSeconds);
        return kOk;
    }

    const std::filesystem::path dir = std::filesystem::path(a.contentDir) / "solutions";
    const std::filesystem::path file = dir / (std::to_string(id) + ".json");
    // A recording the game would refuse to read (too many drag points) must not replace a good
    // one: build-db would reject it, and the level would have no hint.
    std::string refused;
    if (!SolutionTool::WithinRecordLimits(r.solution, &refused)) {
        std::fprintf(stderr,
                     "zandor-levels record: level %d: the recording is beyond the record limits "
                     "(%s); %s is left as it was\n",
                     id, refused.c_str(), file.c_str());
        return kFailed;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::string why;
    if (!WriteFileWhole(file.string(), SolutionTool::SolutionFileText(id, stamp, r.solution),
                        &why)) {
        std::fprintf(stderr, "zandor-levels record: %s\n", why.c_str());
        return kFailed;
    }
    size_t steps = 0, drags = 0;
    for (const SolutionSection& section : r.solution.sectionList) {
        steps += section.playbackFrames.size();
        drags += section.dragList.size();
    }
    std::printf(
        "level %d %s in %.1f s with %d of %zu strokes, %d of %d stars: %zu sections, "
        "%zu steps, %zu drag points -> %s\n",
        id, r.ok ? "solved" : "partly recorded", r.gameSeconds, r.strokesUsed,
        script.strokes.size(), r.starsTaken, r.stars, r.solution.sectionList.size(), steps, drags,
        file.c_str());
    return r.ok ? kOk : kFailed;
}

// The ids of <content>/strokes/<id>.json, ascending.
std::vector<int> LevelsWithStrokes(const std::string& contentDir) {
    std::vector<int> ids;
    std::error_code ec;
    for (const auto& e :
         std::filesystem::directory_iterator(std::filesystem::path(contentDir) / "strokes", ec)) {
        int id = 0;
        if (e.path().extension() == ".json" && ParseId(e.path().stem().string(), id))
            ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Plays levels with the recorder on, fed by scripted strokes, and writes the recorded
// solutions: one level with --strokes, or with --all every level that has strokes in the
// content folder (--stage: of that stage). With --check it writes nothing and only says whether
// the strokes still solve their levels: the replayed hint does not run the physics, so a physics
// change can break a level while its old hint still verifies.
int RunRecord(const Args& args) {
    SessionArgs a;
    if (const char* why = ParseSessionArgs(args, a)) return BadArguments(why);
    if (!a.files.empty()) return BadArguments("record takes level ids, not files");
    std::vector<std::pair<int, std::string>> jobs;
    if (a.all) {
        if (!a.ids.empty() || !a.strokes.empty())
            return BadArguments("record --all takes no level id and no --strokes");
        for (int id : LevelsWithStrokes(a.contentDir))
            jobs.emplace_back(id, (std::filesystem::path(a.contentDir) / "strokes" /
                                   (std::to_string(id) + ".json"))
                                      .string());
        if (jobs.empty()) {
            std::fprintf(stderr, "zandor-levels record: no strokes in %s/strokes\n",
                         a.contentDir.c_str());
            return kFailed;
        }
    } else {
        if (a.ids.size() != 1) return BadArguments("record takes one level id (or --all)");
        if (a.strokes.empty()) return BadArguments("record needs --strokes FILE");
        jobs.emplace_back(a.ids[0], a.strokes);
    }
    WorkFolder work;
    if (!work.ok()) {
        std::fprintf(stderr, "zandor-levels record: cannot create a scratch folder\n");
        return kFailed;
    }
    QuietGameLog(a.verbose);
    std::string error;
    const std::string package = work.path() + "/package";
    if (!ContentBuilder::BuildPackage(a.contentDir, package, &error)) {
        std::fprintf(stderr, "zandor-levels record: %s\n", error.c_str());
        return kFailed;
    }
    if (a.stage > 0) {
        // Only the levels of that stage.
        LevelList list;
        if (!ListLevels(package, {}, a.stage, list, &error)) {
            std::fprintf(stderr, "zandor-levels record: %s\n", error.c_str());
            return kFailed;
        }
        std::erase_if(jobs, [&](const auto& job) {
            return std::find(list.ids.begin(), list.ids.end(), job.first) == list.ids.end();
        });
    }
    int failed = 0;
    for (const auto& [id, file] : jobs)
        if (RecordOne(a, package, work.path() + "/data-" + std::to_string(id), id, file) != kOk)
            ++failed;
    if (jobs.size() > 1 || a.check)
        std::printf("%zu levels %s, %d failed\n", jobs.size(), a.check ? "checked" : "recorded",
                    failed);
    return failed ? kFailed : kOk;
}

void DrawProgress(size_t done, size_t total, int id) {
    constexpr int kWidth = 30;
    const int filled = total ? static_cast<int>(kWidth * done / total) : kWidth;
    std::printf("\r[%s%s] %zu/%zu level %d ", std::string(filled, '#').c_str(),
                std::string(kWidth - filled, '.').c_str(), done, total, id);
    std::fflush(stdout);
}

void ClearProgress() {
    std::printf("\r%60s\r", "");
    std::fflush(stdout);
}

// Builds the package, then plays each level in a fresh session on the asked screen and hands
// the verdict to `report`; false (and a line on stderr) when the run cannot start.
template <typename Play, typename Report>
bool ForEachLevel(const char* command, const SessionArgs& a, Play play, Report report) {
    WorkFolder work;
    if (!work.ok()) {
        std::fprintf(stderr, "zandor-levels %s: cannot create a scratch folder\n", command);
        return false;
    }
    QuietGameLog(a.verbose);
    std::string error;
    const std::string package = work.path() + "/package";
    LevelList list;
    if (!ContentBuilder::BuildPackage(a.contentDir, package, &error) ||
        !ListLevels(package, a.ids, a.stage, list, &error)) {
        std::fprintf(stderr, "zandor-levels %s: %s\n", command, error.c_str());
        return false;
    }
    const bool bar = isatty(fileno(stdout)) && !a.verbose;
    for (size_t k = 0; k < list.ids.size(); ++k) {
        const int id = list.ids[k];
        if (bar) DrawProgress(k, list.ids.size(), id);
        const std::string data = work.path() + "/data-" + std::to_string(id);
        auto session = SolutionTool::OpenSession(package, data, &error, a.width, a.height);
        if (!session) {
            // Nothing was played, so there is no verdict to give on any level.
            if (bar) ClearProgress();
            std::fprintf(stderr, "zandor-levels %s: level %d: %s\n", command, id, error.c_str());
            return false;
        }
        const SolutionTool::Verdict v = play(*session, id);
        session.reset();
        engine::Audio::SetBackend(nullptr);
        if (bar) ClearProgress();
        report(id, list.stages[k], v);
    }
    return true;
}

// Replays each level's recorded hint with the autoplay bot; one line per level that does not
// complete within the bound.
int RunVerify(const Args& args) {
    SessionArgs a;
    if (const char* why = ParseSessionArgs(args, a)) return BadArguments(why);
    if (!a.strokes.empty()) return BadArguments("verify takes no --strokes");
    if (!a.files.empty() || a.all || a.solved) return BadArguments("verify takes level ids");
    size_t count = 0;
    int failed = 0;
    const bool ran = ForEachLevel(
        "verify", a, [&](GameSession& s, int id) { return SolutionTool::Verify(s, id, a.seconds); },
        [&](int id, int, const SolutionTool::Verdict& v) {
            ++count;
            if (v.completed) return;
            ++failed;
            std::printf("level %d: %s\n", id, v.why.c_str());
        });
    if (!ran) return kFailed;
    std::printf("%zu levels verified, %d failed (at %dx%d)\n", count, failed, a.width, a.height);
    return failed ? kFailed : kOk;
}

// Digs one straight line from each ball to its basket in every level and says which levels
// that solves. Beyond the first stage a level must ask more of the player, so a solve there
// fails the run.
int RunNaive(const Args& args) {
    SessionArgs a;
    if (const char* why = ParseSessionArgs(args, a)) return BadArguments(why);
    if (!a.strokes.empty() || !a.files.empty() || a.all || a.solved)
        return BadArguments("naive takes level ids");
    // Long enough for any ball that has a way down to be home.
    const float bound = std::min(a.seconds, 20.0f);
    size_t count = 0;
    int solvedLater = 0, solvedFirst = 0;
    const bool ran = ForEachLevel(
        "naive", a, [&](GameSession& s, int id) { return SolutionTool::PlayNaive(s, id, bound); },
        [&](int id, int stage, const SolutionTool::Verdict& v) {
            ++count;
            const bool firstStage = stage <= 1;
            if (v.completed) ++(firstStage ? solvedFirst : solvedLater);
            std::printf("level %d (stage %d): %s%s\n", id, stage,
                        v.completed ? "solved by the naive dig" : "not solved",
                        v.completed && !firstStage ? "  <- must not be" : "");
            if (a.verbose && !v.completed) std::printf("  %s\n", v.why.c_str());
        });
    if (!ran) return kFailed;
    std::printf("%zu levels played naively: %d of stage 1 and %d beyond it solved\n", count,
                solvedFirst, solvedLater);
    return solvedLater ? kFailed : kOk;
}

// How many levels of a stage each probe may solve before the stage counts as asking too little.
struct ProbeLimits {
    int scribble = 0;
    int scribbleStars = 0;  // solved by a scribble that also took every star
    int detour = 0;
    int straight = 0;
};

// Reads the stage's entry of the limits file ({"default": {...}, "stages": {"N": {...}}}, each
// entry with any of "scribble", "scribble_stars", "detour", "straight"); a stage without an
// entry gets "default". False with *error when the file cannot be read.
bool ReadProbeLimits(const std::string& path, int stage, ProbeLimits& out, std::string* error) {
    std::string text;
    if (!ReadFile(path, text)) {
        *error = "cannot read " + path;
        return false;
    }
    const auto doc = json_depth::TextWithin(text)
                         ? nlohmann::json::parse(text, nullptr, false)
                         : nlohmann::json(nlohmann::json::value_t::discarded);
    if (doc.is_discarded() || !doc.is_object()) {
        *error = path + " is not a JSON object";
        return false;
    }
    auto apply = [&](const nlohmann::json& entry) {
        if (!entry.is_object()) return false;
        for (auto [key, field] : {std::pair{"scribble", &out.scribble},
                                  {"scribble_stars", &out.scribbleStars},
                                  {"detour", &out.detour},
                                  {"straight", &out.straight}}) {
            const auto it = entry.find(key);
            if (it == entry.end()) continue;
            if (!it->is_number_integer() || it->get<int>() < 0) return false;
            *field = it->get<int>();
        }
        return true;
    };
    const auto stages = doc.find("stages");
    const std::string key = std::to_string(stage);
    const bool ok = (!doc.contains("default") || apply(doc["default"])) &&
                    (stages == doc.end() || !stages->contains(key) || apply((*stages)[key]));
    if (!ok) *error = path + ": a limit must be a whole number of 0 or more";
    return ok;
}

// What the probes made of one level.
struct ProbeResult {
    int scribbleSolves = 0;  // of the tries played (playing stops once the answer is known)
    int scribblePlayed = 0;
    bool scribbleStars = false;  // a scribble solve took every star (a level with stars)
    int detourSolves = 0;
    int detourPlayed = 0;
    bool straight = false;
};

ProbeResult ProbeLevel(GameSession& s, int id, int tries, float bound, bool verbose) {
    ProbeResult r;
    s.EnterLevel(id);
    const LevelData level = *s.gm().inPlay.levelData;
    auto play = [&](const Probes::Try& t) { return SolutionTool::PlayDigs(s, id, t, bound); };
    r.straight = play(Probes::Straight(level)).completed;
    for (const Probes::Try& t : Probes::Detours(level)) {
        ++r.detourPlayed;
        if (play(t).completed) ++r.detourSolves;
    }
    for (const Probes::Try& t : Probes::Scribbles(level, tries, static_cast<unsigned>(id))) {
        ++r.scribblePlayed;
        const SolutionTool::Verdict v = play(t);
        if (!v.completed) continue;
        ++r.scribbleSolves;
        if (verbose) {
            std::printf("  level %d solved by the scribble", id);
            for (const Probes::Dig& dig : t) {
                std::printf(" |");
                for (const engine::Vec2& p : dig) std::printf(" (%.1f, %.1f)", p.x, p.y);
            }
            std::printf("\n");
        }
        if (v.stars > 0 && v.starsTaken >= v.stars) r.scribbleStars = true;
        // Solved, and either the stars went too or there are none to go: nothing left to learn.
        if (r.scribbleStars || v.stars == 0) break;
    }
    return r;
}

// Plays what a player who digs without reading the level would, on every level of a stage (or
// the ones named): seeded scribbles from each ball towards its basket, the detours round the
// obstacles by either side, and the straight dig. Prints what each solves; with --limits, fails
// when a stage's levels fall to a probe more often than the file allows.
int RunScribble(const Args& args) {
    SessionArgs a;
    a.tries = 20;
    std::string limitsFile;
    Args rest;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--limits") {
            if (i + 1 >= args.size()) return BadArguments("--limits needs a file");
            limitsFile = args[++i];
        } else {
            rest.push_back(args[i]);
        }
    }
    if (const char* why = ParseSessionArgs(rest, a)) return BadArguments(why);
    if (!a.strokes.empty() || !a.files.empty() || a.all || a.solved)
        return BadArguments("scribble takes level ids or --stage");
    if (!limitsFile.empty() && a.stage == 0)
        return BadArguments("--limits needs --stage: the limits are per stage");
    ProbeLimits limits;
    std::string error;
    if (!limitsFile.empty() && !ReadProbeLimits(limitsFile, a.stage, limits, &error)) {
        std::fprintf(stderr, "zandor-levels scribble: %s\n", error.c_str());
        return kFailed;
    }
    const float bound = std::min(a.seconds, 20.0f);
    std::map<int, std::array<int, 5>> perStage;  // levels, scribble, with stars, detour, straight
    const bool ran = ForEachLevel(
        "scribble", a,
        [&](GameSession& s, int id) {
            const ProbeResult r = ProbeLevel(s, id, a.tries, bound, a.verbose);
            const int stage = s.gm().localDB->GetLevelForID(id)->stage_id;
            std::array<int, 5>& t = perStage[stage];
            ++t[0];
            t[1] += r.scribbleSolves > 0;
            t[2] += r.scribbleStars;
            t[3] += r.detourSolves > 0;
            t[4] += r.straight;
            std::printf("level %d (stage %d): scribble %d of %d%s, detour %d of %d, straight %s\n",
                        id, stage, r.scribbleSolves, r.scribblePlayed,
                        r.scribbleStars ? " (all stars)" : "", r.detourSolves, r.detourPlayed,
                        r.straight ? "solves" : "fails");
            std::fflush(stdout);
            return SolutionTool::Verdict{};
        },
        [](int, int, const SolutionTool::Verdict&) {});
    if (!ran) return kFailed;
    bool over = false;
    for (const auto& [stage, t] : perStage) {
        std::printf(
            "stage %d, %d levels: scribble (%d tries) solves %d (%d with all stars), detour %d, "
            "straight %d\n",
            stage, t[0], a.tries, t[1], t[2], t[3], t[4]);
        if (limitsFile.empty()) continue;
        std::printf("  allowed: scribble %d (%d with all stars), detour %d, straight %d\n",
                    limits.scribble, limits.scribbleStars, limits.detour, limits.straight);
        if (t[1] > limits.scribble || t[2] > limits.scribbleStars || t[3] > limits.detour ||
            t[4] > limits.straight) {
            std::printf("  <- the probes solve more of stage %d than %s allows\n", stage,
                        limitsFile.c_str());
            over = true;
        }
    }
    return over ? kFailed : kOk;
}

// Draws every live level (or the ones named, or one stage's) into one picture, a row per
// stage.
int RunSheet(const Args& args) {
    SessionArgs a;
    if (const char* why = ParseSessionArgs(args, a)) return BadArguments(why);
    if (a.files.size() != 1) return BadArguments("sheet needs one output file");
    if (a.all || !a.strokes.empty()) return BadArguments("sheet takes level ids or --stage");
    WorkFolder work;
    if (!work.ok()) {
        std::fprintf(stderr, "zandor-levels sheet: cannot create a scratch folder\n");
        return kFailed;
    }
    QuietGameLog(a.verbose);
    std::string error;
    SheetOptions o;
    o.packageDir = work.path() + "/package";
    o.workDir = work.path();
    o.out = a.files[0];
    o.solved = a.solved;
    LevelList all, list;
    if (!ContentBuilder::BuildPackage(a.contentDir, o.packageDir, &error) ||
        !ListLevels(o.packageDir, {}, 0, all, &error) ||
        !ListLevels(o.packageDir, a.ids, a.stage, list, &error)) {
        std::fprintf(stderr, "zandor-levels sheet: %s\n", error.c_str());
        return kFailed;
    }
    // Labels count over the whole game, whichever levels are drawn.
    std::map<int, SheetLevel> placed;
    std::map<int, int> inStage;
    for (size_t k = 0; k < all.ids.size(); ++k)
        placed[all.ids[k]] = {all.ids[k], all.stages[k], ++inStage[all.stages[k]],
                              static_cast<int>(k) + 1};
    std::vector<SheetLevel> levels;
    std::map<int, int> column;
    for (size_t k = 0; k < list.ids.size(); ++k) {
        const auto it = placed.find(list.ids[k]);
        SheetLevel l =
            it != placed.end() ? it->second : SheetLevel{list.ids[k], list.stages[k], 0, 0};
        l.column = ++column[l.stage];
        levels.push_back(l);
    }
    std::vector<std::string> problems;
    if (!RenderLevelSheet(o, levels, &error, &problems)) {
        std::fprintf(stderr, "zandor-levels sheet: %s\n", error.c_str());
        return kFailed;
    }
    for (const std::string& p : problems) std::printf("%s\n", p.c_str());
    std::printf("drew %zu levels into %s\n", levels.size(), o.out.c_str());
    return problems.empty() ? kOk : kFailed;
}

// A player's rough copy of the strokes: every point moved by up to `jitter` units, the finger
// a little faster or slower, the pauses a little longer or shorter.
StrokeScript Roughen(const StrokeScript& script, float jitter, std::mt19937& rng) {
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    StrokeScript out = script;
    out.speed = script.speed * (1.0f + 0.3f * unit(rng));
    for (StrokeScript::Stroke& stroke : out.strokes) {
        for (engine::Vec2& p : stroke.points) {
            engine::Vec2 d;
            do d = {unit(rng), unit(rng)};
            while (d.LengthSquared() > 1.0f);
            p += d * jitter;
        }
        stroke.wait = std::max(0.0f, stroke.wait * (1.0f + 0.5f * unit(rng)));
    }
    return out;
}

// Plays each level's strokes roughened, several times, and says how often that still solves
// it: a hint that needs a pixel-exact stroke is no hint. A design aid; each level's tries are
// seeded by its id, so a run repeats.
int RunRough(const Args& args) {
    SessionArgs a;
    if (const char* why = ParseSessionArgs(args, a)) return BadArguments(why);
    if (!a.strokes.empty() || !a.files.empty() || a.all || a.solved || a.stage)
        return BadArguments("rough takes level ids");
    std::vector<int> ids = a.ids.empty() ? LevelsWithStrokes(a.contentDir) : a.ids;
    WorkFolder work;
    if (!work.ok()) {
        std::fprintf(stderr, "zandor-levels rough: cannot create a scratch folder\n");
        return kFailed;
    }
    QuietGameLog(a.verbose);
    std::string error;
    const std::string package = work.path() + "/package";
    if (!ContentBuilder::BuildPackage(a.contentDir, package, &error)) {
        std::fprintf(stderr, "zandor-levels rough: %s\n", error.c_str());
        return kFailed;
    }
    int shaky = 0;
    for (int id : ids) {
        std::string text;
        StrokeScript script;
        const std::string file = a.contentDir + "/strokes/" + std::to_string(id) + ".json";
        if (!ReadFile(file, text) || !StrokeScript::Parse(text, &script, &error)) {
            std::printf("level %d: no usable strokes in %s\n", id, file.c_str());
            ++shaky;
            continue;
        }
        std::mt19937 rng(static_cast<unsigned>(id));
        int solved = 0;
        std::string lastWhy;
        for (int t = 0; t < a.tries; ++t) {
            const std::string data =
                work.path() + "/data-" + std::to_string(id) + "-" + std::to_string(t);
            auto session = SolutionTool::OpenSession(package, data, &error);
            if (!session) {
                std::fprintf(stderr, "zandor-levels rough: %s\n", error.c_str());
                return kFailed;
            }
            const SolutionTool::Recording r =
                SolutionTool::Record(*session, id, Roughen(script, a.jitter, rng));
            session.reset();
            engine::Audio::SetBackend(nullptr);
            if (r.ok)
                ++solved;
            else
                lastWhy = r.error;
        }
        if (solved < a.tries) ++shaky;
        std::printf("level %d: %d of %d rough traces solve%s%s\n", id, solved, a.tries,
                    solved < a.tries ? "; last failure: " : "", lastWhy.c_str());
    }
    std::printf("%zu levels traced roughly (within %.1f units), %d not always solved\n", ids.size(),
                a.jitter, shaky);
    return shaky ? kFailed : kOk;
}

// Resident and peak resident memory of this process, bytes (0 when /proc cannot tell).
struct Memory {
    long rss = 0;
    long peak = 0;
};

Memory ReadMemory() {
    Memory m;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        long kb = 0;
        if (std::sscanf(line.c_str(), "VmRSS: %ld kB", &kb) == 1) m.rss = kb * 1024;
        if (std::sscanf(line.c_str(), "VmHWM: %ld kB", &kb) == 1) m.peak = kb * 1024;
    }
    return m;
}

double Megabytes(long bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// Replays every shipped level by its hint, round after round, in one session for the given
// wall-clock minutes, and reports memory: a leak in building, playing or cleaning up a level
// shows as resident memory that keeps growing after the warm-up.
int RunSoak(const Args& args) {
    SessionArgs a;
    double minutes = 0, warmupSeconds = 120;
    Args rest;
    for (size_t i = 0; i < args.size(); ++i) {
        float value = 0;
        if ((args[i] == "--minutes" || args[i] == "--warmup") && i + 1 < args.size() &&
            ParseSeconds(args[i + 1], value)) {
            (args[i] == "--minutes" ? minutes : warmupSeconds) = value;
            ++i;
        } else if (args[i] == "--minutes" || args[i] == "--warmup") {
            return BadArguments("--minutes and --warmup need a positive number");
        } else {
            rest.push_back(args[i]);
        }
    }
    if (const char* why = ParseSessionArgs(rest, a)) return BadArguments(why);
    if (minutes <= 0) return BadArguments("soak needs --minutes M");
    WorkFolder work;
    if (!work.ok()) {
        std::fprintf(stderr, "zandor-levels soak: cannot create a scratch folder\n");
        return kFailed;
    }
    QuietGameLog(a.verbose);
    std::string error;
    const std::string package = work.path() + "/package";
    auto session = ContentBuilder::BuildPackage(a.contentDir, package, &error)
                       ? SolutionTool::OpenSession(package, work.path() + "/data", &error)
                       : nullptr;
    if (!session) {
        std::fprintf(stderr, "zandor-levels soak: %s\n", error.c_str());
        return kFailed;
    }
    const std::vector<int> ids = SolutionTool::StageLevels(*session->gm().localDB);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    long afterWarmup = -1;
    long solves = 0, failures = 0;
    const double reportEvery = std::min(60.0, minutes * 60 / 4);
    double nextReport = reportEvery;
    while (elapsed() < minutes * 60) {
        for (int id : ids) {
            const SolutionTool::Verdict v = SolutionTool::Verify(*session, id, a.seconds);
            if (v.completed) {
                ++solves;
            } else {
                ++failures;
                std::printf("level %d: %s\n", id, v.why.c_str());
            }
            if (afterWarmup < 0 && elapsed() >= warmupSeconds) afterWarmup = ReadMemory().rss;
            if (elapsed() >= nextReport) {
                std::printf("%.0f min: %ld solves, RSS %.2f MB, %d scene objects\n", elapsed() / 60,
                            solves, Megabytes(ReadMemory().rss), session->scene().objectCount());
                std::fflush(stdout);
                nextReport += reportEvery;
            }
            if (elapsed() >= minutes * 60) break;
        }
    }
    const Memory end = ReadMemory();
    if (afterWarmup < 0) afterWarmup = end.rss;
    std::printf(
        "soak: %.1f min, %zu levels, %ld solves, %ld failed; RSS after warm-up %.2f MB, "
        "final %.2f MB, growth %.3f MB, peak %.2f MB\n",
        elapsed() / 60, ids.size(), solves, failures, Megabytes(afterWarmup), Megabytes(end.rss),
        Megabytes(end.rss - afterWarmup), Megabytes(end.peak));
    session.reset();
    engine::Audio::SetBackend(nullptr);
    return failures ? kFailed : kOk;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return BadArguments("no command given");
    const std::string_view name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        PrintUsage(stdout);
        return kOk;
    }
    for (const Command& c : kCommands) {
        if (name == c.name) return c.run(Args(argv + 2, argv + argc));
    }
    return BadArguments(("unknown command " + std::string(name)).c_str());
}

namespace {

// A code given on the command line, or the text of the file it names (a code holds neither a
// '/' nor a '.'), at most one byte past what a code may be.
std::string CodeArgument(const std::string& arg) {
    if (arg.find_first_of("/.") == std::string::npos) return arg;
    std::ifstream in(arg, std::ios::binary);
    std::string text(ShareCode::kMaxCodeChars + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

// Checks a share code as the game's import does (its proof replayed) and writes it into
// content/ as level ID of stage N.
int RunImport(const Args& args) {
    SessionArgs a;
    int id = 0;
    Args rest;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--id" && i + 1 < args.size()) {
            if (!ParseId(args[++i], id)) return BadArguments("--id needs a level id");
        } else {
            rest.push_back(args[i]);
        }
    }
    if (const char* why = ParseSessionArgs(rest, a)) return BadArguments(why);
    if (a.files.size() != 1 || id <= 0 || a.stage <= 0)
        return BadArguments("import needs a code (or a file), --id and --stage");
    WorkFolder work;
    if (!work.ok()) return BadArguments("cannot create a scratch folder");
    QuietGameLog(a.verbose);
    std::string error;
    const std::string package = work.path() + "/package";
    if (!ContentBuilder::BuildPackage(a.contentDir, package, &error)) {
        std::fprintf(stderr, "zandor-levels import: %s\n", error.c_str());
        return kFailed;
    }
    auto session = SolutionTool::OpenSession(package, work.path() + "/data", &error);
    if (!session) {
        std::fprintf(stderr, "zandor-levels import: %s\n", error.c_str());
        return kFailed;
    }
    ImportResult result;
    const bool ok = LevelTransfer::Import(*session, CodeArgument(a.files[0]), a.contentDir, id,
                                          a.stage, &result, &error);
    session.reset();
    engine::Audio::SetBackend(nullptr);
    if (!ok) {
        std::fprintf(stderr, "zandor-levels import: %s%s%s\n", error.c_str(),
                     result.detail.empty() ? "" : ": ", result.detail.c_str());
        return kFailed;
    }
    std::printf("level %d written into %s (stage %d)\n", id, a.contentDir.c_str(), a.stage);
    return kOk;
}

// Prints the share code of a level of content/.
int RunExport(const Args& args) {
    SessionArgs a;
    if (const char* why = ParseSessionArgs(args, a)) return BadArguments(why);
    if (a.ids.size() != 1 || !a.files.empty()) return BadArguments("export needs one level id");
    WorkFolder work;
    if (!work.ok()) return BadArguments("cannot create a scratch folder");
    QuietGameLog(false);
    std::string error, code;
    const std::string db = work.path() + "/" + GameGlobals::local_db;
    if (!ContentBuilder::BuildDatabase(a.contentDir, db, &error) ||
        !LevelTransfer::Export(db, a.ids[0], &code, &error)) {
        std::fprintf(stderr, "zandor-levels export: %s\n", error.c_str());
        return kFailed;
    }
    std::printf("%s\n", code.c_str());
    return kOk;
}

}  // namespace
