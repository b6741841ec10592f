#pragma once
// The contact sheet of the level tool: every live level drawn small in one picture, a row per
// stage, so a designer sees the whole game at a glance.
#include <string>
#include <vector>

struct SheetLevel {
    int id = 0;
    int stage = 0;
    int inStage = 0;  // 1-based position inside its stage
    int running = 0;  // 1-based running level number over all stages
    int column = 0;   // 1-based place in its row of the sheet
};

struct SheetOptions {
    std::string packageDir;  // a built package (database and theme pack)
    std::string workDir;     // scratch folder for the sessions' writable data
    std::string out;         // PNG file to write
    bool solved = false;     // draw each level after its hint has brought every ball home
    int width = 540;         // screen each level is played on
    int height = 960;
    int scaleDown = 2;  // each cell is the screen shrunk by this factor
};

// Renders the levels (grouped into rows by stage, in the given order) and writes the PNG.
// False with *error when no GL context can be had or the file cannot be written; a level whose
// hint does not finish is still drawn, as far as it got, and named in *problems.
bool RenderLevelSheet(const SheetOptions& options, const std::vector<SheetLevel>& levels,
                      std::string* error, std::vector<std::string>* problems);
