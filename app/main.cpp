/*
 * Turns the command line into options and passes them to Run, whose result is the exit status; a
 * parse failure prints the error and usage to stderr and returns 2.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Runner.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = ParseOptions(args, &error);
    if (!options) {
        std::fprintf(stderr, "zandor: %s\n%s\n", error.c_str(), UsageLine());
        return 2;
    }
    if (options->version) {
        std::puts(VersionText());
        return 0;
    }
    if (options->help) {
        std::fputs(HelpText(), stdout);
        return 0;
    }
    return Run(*options);
}
