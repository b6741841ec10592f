// zandor-levels: the level tool. One subcommand per entry of kCommands; each gets the
// arguments after its name and returns the exit code (0 done, 1 failed, 2 bad arguments).
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "data/ContentBuilder.h"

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

// "record" and "verify" take their place here when they are added.
constexpr Command kCommands[] = {
    {"build-db", "OUT.db [--content DIR]", RunBuildDb},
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
