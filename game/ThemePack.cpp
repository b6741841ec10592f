/*
 * Turns the JSON text of a theme pack into a ThemePack. Errors in the document's frame reject the
 * whole pack, while a bad value inside a theme costs only that field. LoadThemePackFile reads the
 * bytes and hands them to ParseThemePack, which checks the frame and builds the entries one by one
 * through ReadTheme and its helpers. The result grows in a local pack and is moved to the caller
 * last, so a rejected text leaves the caller's pack alone.
 */
#include "game/ThemePack.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "records/JsonDepth.h"
#include "support/Assets.h"

using nlohmann::json;

namespace {

void BadValue(const std::string& where, const char* expected) {
    engine::Log::ErrorParts("ThemePack: ", where, " is not ", expected, "; the default is kept");
}

void ReadColor(const json& theme, const char* key, const std::string& where, engine::Color& c) {
    // On a const json, operator[] with a missing key is undefined behaviour, so this test has to
    // come first.
    if (!theme.contains(key)) return;
    const json& v = theme[key];
    // get<float> throws on a value that is not a number, so all elements are checked before the
    // first is read. [1, 0.5, 0] gives alpha 1; two or five numbers are refused.
    const bool ok = v.is_array() && (v.size() == 3 || v.size() == 4) &&
                    std::all_of(v.begin(), v.end(), [](const json& x) { return x.is_number(); });
    if (!ok) return BadValue(where + "." + key, "an RGBA colour");
    c = engine::Color{v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
                      v.size() == 4 ? v[3].get<float>() : 1.0f};
}

void ReadTexture(const json& theme, const char* key, const std::string& where,
                 engine::TexturePtr& t) {
    if (!theme.contains(key)) return;
    if (!theme[key].is_string()) return BadValue(where + "." + key, "an asset name");
    t = Assets::Texture(theme[key].get<std::string>());
}

// An entry that is no object still yields a default Theme, so the list keeps one theme per array
// element. The position names the entry in the log: a bad colour in the third reads
// "themeList[2].stageColor".
Theme ReadTheme(const json& j, size_t position) {
    Theme t;
    const std::string where = "themeList[" + std::to_string(position) + "]";
    if (!j.is_object()) {
        BadValue(where, "an object");
        return t;
    }
    if (j.contains("title")) {
        if (j["title"].is_string())
            t.title = j["title"].get<std::string>();
        else
            BadValue(where + ".title", "a text");
    }
    // 2.0 is a floating-point number to the parser and is refused. A missing index stays 0 and is
    // not taken from the position.
    if (j.contains("index")) {
        if (j["index"].is_number_integer())
            t.index = j["index"].get<int>();
        else
            BadValue(where + ".index", "an integer");
    }
    ReadColor(j, "stageColor", where, t.stageColor);
    ReadColor(j, "backgroundColor1", where, t.backgroundColor1);
    ReadColor(j, "backgroundColor2", where, t.backgroundColor2);
    ReadColor(j, "lightColor", where, t.lightColor);
    ReadTexture(j, "texture", where, t.texture);
    ReadTexture(j, "illustration", where, t.illustration);
    ReadTexture(j, "background", where, t.background);
    ReadColor(j, "frameColor", where, t.frameColor);
    return t;
}

bool Fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

}  // namespace

bool ParseThemePack(const std::string& text, ThemePack& out, std::string* error) {
    if (!json_depth::TextWithin(text)) return Fail(error, "ThemePack: nested too deeply");
    // With exceptions switched off, a syntax error comes back as a discarded value, tested next.
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) return Fail(error, "ThemePack: not valid JSON");
    // The tests depend on their order: looking up the key needs an object that holds it.
    if (!j.is_object() || !j.contains("themeList") || !j["themeList"].is_array())
        return Fail(error, "ThemePack: no themeList array");
    if (j["themeList"].empty()) return Fail(error, "ThemePack: themeList is empty");
    ThemePack pack;
    if (j.contains("title") && j["title"].is_string()) pack.title = j["title"].get<std::string>();
    for (size_t i = 0; i < j["themeList"].size(); ++i)
        pack.themeList.push_back(ReadTheme(j["themeList"][i], i));
    out = std::move(pack);
    return true;
}

bool LoadThemePackFile(const std::string& path, ThemePack& out, std::string* error) {
    // Binary mode hands the bytes to the parser without newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(error, "ThemePack: cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    if (!ParseThemePack(text.str(), out, error)) {
        // The parser has already set the message, so the path is appended to it.
        if (error) *error += " (" + path + ")";
        return false;
    }
    return true;
}
