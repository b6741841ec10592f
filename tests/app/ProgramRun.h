#pragma once
// Running one of the built programs from a test, as a shell would.
#include <sys/wait.h>

#include <cstdio>
#include <string>

struct ProgramResult {
    int exitCode;     // -1 when the program did not exit normally
    std::string out;  // standard output and standard error together
};

// Runs `command` (a shell command line) and collects what it prints.
inline ProgramResult RunCapturing(const std::string& command) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return {-1, "popen failed"};
    std::string out;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}
