// zandor-levels: the level tool. One subcommand per entry of kCommands; each gets the
// arguments after its name and returns the exit code (0 done, 1 failed, 2 bad arguments).
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "data/ContentBuilder.h"
#include "data/LocalDB.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "game/GameManager.h"
#include "engine/render/Screenshot.h"
#include "support/Assets.h"
#include "support/IconSynth.h"
#include "session/GameSession.h"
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
int RunSoak(const Args& args);

constexpr Command kCommands[] = {
    {"build-db", "OUT.db [--content DIR]", RunBuildDb},
    {"build-assets", "PACKAGE_DIR", RunBuildAssets},
    {"build-icons", "DIR", RunBuildIcons},
    {"record", "ID --strokes FILE [--content DIR] [--partial] [--verbose]", RunRecord},
    {"verify", "[ID ...] [--content DIR] [--seconds S] [--verbose]", RunVerify},
    {"soak", "--minutes M [--warmup S] [--content DIR]", RunSoak},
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
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// The game's own log lines stay quiet unless asked for; the tool reports what matters.
void QuietGameLog(bool verbose) {
    if (!verbose) engine::Log::SetEnabled(false, false);
}

struct SessionArgs {
    std::string contentDir = ZANDOR_SOURCE_DIR "/content";
    std::vector<int> ids;
    std::string strokes;
    float seconds = 120.0f;
    bool verbose = false;
    bool partial = false;
};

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
        } else if (a == "--partial") {
            out.partial = true;
        } else if (a.starts_with("--")) {
            return "unknown option";
        } else {
            int id = 0;
            if (!ParseId(a, id)) return "a level id is a positive integer";
            out.ids.push_back(id);
        }
    }
    return nullptr;
}

// Plays one level with the recorder on, fed by scripted strokes, and writes the recorded
// solution to <content>/solutions/<id>.json.
int RunRecord(const Args& args) {
    SessionArgs a;
    if (const char* why = ParseSessionArgs(args, a)) return BadArguments(why);
    if (a.ids.size() != 1) return BadArguments("record takes one level id");
    if (a.strokes.empty()) return BadArguments("record needs --strokes FILE");
    const int id = a.ids[0];
    std::string text, error;
    if (!ReadFile(a.strokes, text)) {
        std::fprintf(stderr, "zandor-levels record: cannot read %s\n", a.strokes.c_str());
        return kFailed;
    }
    StrokeScript script;
    if (!StrokeScript::Parse(text, &script, &error)) {
        std::fprintf(stderr, "zandor-levels record: %s: %s\n", a.strokes.c_str(), error.c_str());
        return kFailed;
    }
    WorkFolder work;
    if (!work.ok()) {
        std::fprintf(stderr, "zandor-levels record: cannot create a scratch folder\n");
        return kFailed;
    }
    QuietGameLog(a.verbose);
    const std::string package = work.path() + "/package";
    auto session = SolutionTool::BuildPackage(a.contentDir, package, &error)
                       ? SolutionTool::OpenSession(package, work.path() + "/data", &error)
                       : nullptr;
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

    const std::filesystem::path dir = std::filesystem::path(a.contentDir) / "solutions";
    const std::filesystem::path file = dir / (std::to_string(id) + ".json");
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << SolutionTool::SolutionFileText(id, stamp, r.solution);
    if (!out.flush()) {
        std::fprintf(stderr, "zandor-levels record: cannot write %s\n", file.c_str());
        return kFailed;
    }
    size_t steps = 0, drags = 0;
    for (const SolutionSection& section : r.solution.sectionList) {
        steps += section.playbackFrames.size();
        drags += section.dragList.size();
    }
    std::printf("level %d %s in %.1f s with %d of %zu strokes: %zu sections, %zu steps, "
                "%zu drag points -> %s\n",
                id, r.ok ? "solved" : "partly recorded", r.gameSeconds, r.strokesUsed, script.strokes.size(),
                r.solution.sectionList.size(), steps, drags, file.c_str());
    return r.ok ? kOk : kFailed;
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

// Replays each level's recorded hint with the autoplay bot; one line per level that does not
// complete within the bound.
int RunVerify(const Args& args) {
    SessionArgs a;
    if (const char* why = ParseSessionArgs(args, a)) return BadArguments(why);
    if (!a.strokes.empty()) return BadArguments("verify takes no --strokes");
    WorkFolder work;
    if (!work.ok()) {
        std::fprintf(stderr, "zandor-levels verify: cannot create a scratch folder\n");
        return kFailed;
    }
    QuietGameLog(a.verbose);
    std::string error;
    const std::string package = work.path() + "/package";
    if (!SolutionTool::BuildPackage(a.contentDir, package, &error)) {
        std::fprintf(stderr, "zandor-levels verify: %s\n", error.c_str());
        return kFailed;
    }
    std::vector<int> ids = a.ids;
    if (ids.empty()) {
        auto db = LocalDB::OpenFile(package + "/" + GameGlobals::local_db, "0", &error);
        if (!db) {
            std::fprintf(stderr, "zandor-levels verify: %s\n", error.c_str());
            return kFailed;
        }
        ids = SolutionTool::StageLevels(*db);
    }
    const bool bar = isatty(fileno(stdout)) && !a.verbose;
    int failed = 0;
    for (size_t k = 0; k < ids.size(); ++k) {
        if (bar) DrawProgress(k, ids.size(), ids[k]);
        const std::string data = work.path() + "/data-" + std::to_string(ids[k]);
        auto session = SolutionTool::OpenSession(package, data, &error);
        const SolutionTool::Verdict v = session ? SolutionTool::Verify(*session, ids[k], a.seconds)
                                                : SolutionTool::Verdict{false, 0, error};
        session.reset();
        engine::Audio::SetBackend(nullptr);
        if (v.completed) continue;
        ++failed;
        if (bar) ClearProgress();
        std::printf("level %d: %s\n", ids[k], v.why.c_str());
    }
    if (bar) ClearProgress();
    std::printf("%zu levels verified, %d failed\n", ids.size(), failed);
    return failed ? kFailed : kOk;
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
    auto session = SolutionTool::BuildPackage(a.contentDir, package, &error)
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
                std::printf("%.0f min: %ld solves, RSS %.2f MB, %d scene objects\n",
                            elapsed() / 60, solves, Megabytes(ReadMemory().rss),
                            session->scene().objectCount());
                std::fflush(stdout);
                nextReport += reportEvery;
            }
            if (elapsed() >= minutes * 60) break;
        }
    }
    const Memory end = ReadMemory();
    if (afterWarmup < 0) afterWarmup = end.rss;
    std::printf("soak: %.1f min, %zu levels, %ld solves, %ld failed; RSS after warm-up %.2f MB, "
                "final %.2f MB, growth %.3f MB, peak %.2f MB\n",
                elapsed() / 60, ids.size(), solves, failures, Megabytes(afterWarmup),
                Megabytes(end.rss), Megabytes(end.rss - afterWarmup), Megabytes(end.peak));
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
