/*
 * Turns the program's arguments into an AppOptions, or into an error text when one of them is
 * unknown or malformed. ParseOptions walks the list once from left to right; an option that takes
 * a value also consumes the next argument by moving the loop index on. Numbers and sizes go
 * through the small parsers at the top, which accept a string only as a whole. Nothing is kept
 * between calls, and the usage, help and version texts are constant strings.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>

#include "engine/core/FloatChars.h"

namespace {
// The end pointer must reach the end of the string, so "12" passes while "12x", "" and " 12" fail,
// as does a number too large for an int. Negative numbers parse, so callers test the sign
// themselves.
bool ParseInt(const std::string& s, int& out) {
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, out);
    return r.ec == std::errc() && r.ptr == end;
}
// Infinity and NaN are refused here because a NaN would slip past a test such as `seconds <= 0`,
// which is false for it.
bool ParseFloat(const std::string& s, float& out) {
    const char* end = s.data() + s.size();
    auto r = engine::FloatFromChars(s.data(), end, out);
    return r.ec == std::errc() && r.ptr == end && std::isfinite(out);
}
bool ParseSize(const std::string& s, int& w, int& h) {
    // Splits at the first 'x': "1080x1920" gives "1080" and "1920". In "1x2x3" the second half is
    // "2x3", which ParseInt refuses.
    const size_t x = s.find('x');
    if (x == std::string::npos) return false;
    return ParseInt(s.substr(0, x), w) && ParseInt(s.substr(x + 1), h) && w > 0 && h > 0 &&
           w <= 16384 && h <= 16384;
}
}  // namespace

const char* UsageLine() {
    return "usage: zandor [--data-dir DIR] [--package-dir DIR] [--size WxH] [--lang CODE] "
           "[--log FILE] [--headless] [--level ID] [--autoplay] [--seconds S] "
           "[--screenshot FILE.png] [--input FILE] [--dev] [--launcher] [--no-ads] "
           "[--edit [ID]] [--import CODE|FILE]";
}

const char* VersionText() {
    // The two literals are joined at compile time, so ZANDOR_VERSION must expand to a string
    // literal.
    return "zandor " ZANDOR_VERSION;
}

const char* HelpText() {
    return "usage: zandor [options]\n"
           "  --size WxH           window (or headless screen) size in pixels; default 540x960\n"
           "  --lang CODE          language of the texts (en de fr it es pt ru sv zh ja ko)\n"
           "  --level ID           start in this level instead of on the title screen\n"
           "  --headless           no window; with --screenshot, draws offscreen\n"
           "  --seconds S          stop after S seconds of game time\n"
           "  --autoplay           play the level's hint; exit 0 when it completes, 1 if not\n"
           "  --screenshot F.png   write the last frame to a PNG file\n"
           "  --input FILE         play a script of taps, drags and keys (see README)\n"
           "  --data-dir DIR       writable folder for the database and settings\n"
           "  --package-dir DIR    folder holding the shipped LocalDB006.db\n"
           "  --log FILE           write the log to FILE\n"
           "  --dev                developer mode (shows the frame rate; Alt+tap locks a level)\n"
           "  --launcher           start on the launcher (a start level, play and video)\n"
           "  --no-ads             adverts find no fill (the house adverts and tips show)\n"
           "  --edit [ID]          open the level editor on a new level or a copy of level ID\n"
           "  --import CODE|FILE   import a shared level (a code, or a file holding one)\n"
           "  -h, --help           this text\n"
           "  --version            print the name and version\n"
           "in the window: F11 or Alt+Enter toggles fullscreen; Escape is the back key\n";
}

std::optional<AppOptions> ParseOptions(const std::vector<std::string>& args, std::string* error) {
    AppOptions o;
    auto fail = [&](const std::string& why) -> std::optional<AppOptions> {
        if (error) *error = why;
        return std::nullopt;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the value and advances i, so the loop does not read it again
        // as an option. An argument starting with "--" is not taken: "--log --dev" fails instead
        // of logging to a file named "--dev". A single dash is taken, so "--seconds -5" reaches
        // the range test and fails there.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this flag, so a bad option later in the list still fails the
            // whole call.
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--dev") {
            o.dev = true;
        } else if (a == "--launcher") {
            o.launcher = true;
        } else if (a == "--no-ads") {
            o.noAds = true;
        } else if (a == "--data-dir") {
            // An empty folder name would quietly mean the default folder.
            if (!value(o.dataDir) || o.dataDir.empty()) return fail("--data-dir needs a folder");
        } else if (a == "--package-dir") {
            if (!value(o.packageDir) || o.packageDir.empty())
                return fail("--package-dir needs a folder");
        } else if (a == "--log") {
            if (!value(o.logFile)) return fail("--log needs a file");
        } else if (a == "--input") {
            if (!value(o.inputScript)) return fail("--input needs a script file");
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return fail("--screenshot needs a file");
        } else if (a == "--lang") {
            // Only the length is checked, 2 to 8 characters; an unknown code such as "xx" passes.
            if (!value(o.lang) || o.lang.size() < 2 || o.lang.size() > 8)
                return fail("--lang needs a language code such as de");
        } else if (a == "--size") {
            if (!value(v) || !ParseSize(v, o.width, o.height))
                return fail("--size needs WIDTHxHEIGHT, e.g. 1080x1920");
        } else if (a == "--level") {
            // Zero is refused because level 0 stands for the title screen. Whether the level
            // exists is checked later, when the session has its catalogue.
            if (!value(v) || !ParseInt(v, o.level) || o.level <= 0)
                return fail("--level needs a positive level id");
        } else if (a == "--edit") {
            o.edit = true;
            // The id is optional: a new level without one.
            if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
                // Looks ahead without value(), since a missing id is no error here. "--edit 12"
                // sets 12 and skips it, "--edit --dev" leaves the id at 0, and "--edit foo" fails.
                if (!ParseInt(args[i + 1], o.editLevel) || o.editLevel <= 0)
                    return fail("--edit takes a positive level id or nothing");
                ++i;
            }
        } else if (a == "--import") {
            if (!value(o.importCode)) return fail("--import needs a level code or a file");
        } else if (a == "--seconds") {
            if (!value(v) || !ParseFloat(v, o.seconds) || o.seconds <= 0)
                return fail("--seconds needs a positive number");
        } else {
            // Stray words end here too, as there are no positional arguments.
            return fail("unknown option " + a);
        }
    }
    return o;
}
