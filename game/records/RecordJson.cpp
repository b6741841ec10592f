/*
 * Converts level and solution records to compact JSON text and back. Writing appends straight to
 * one string through small writers that nest as the records do. Reading parses the text into a
 * document first, then walks it with matching readers that pass a Where along, so that a failure
 * can name the exact value. Readers report failure by throwing RecordError, which ParseRecord
 * turns into a false result and a message. A new field needs a line in both the writer and the
 * reader of its record.
 */
#include "game/records/RecordJson.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <utility>

namespace {

// ---------------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------------

void WriteFloat(std::string& out, float value) {
    // JSON has no form for infinity or NaN, so these are written as 0.
    if (!std::isfinite(value)) value = 0.0f;
    // "-0" would read back as the integer 0 and lose the sign bit.
    if (value == 0.0f && std::signbit(value)) {
        out += "-0.0";
        return;
    }
    // The shortest form of a float fits well within 32 characters, so the result's error code
    // needs no test.
    char buffer[32];
    // Without a format argument, to_chars gives the shortest text that parses back to `value`.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void WriteInt(std::string& out, std::int64_t value) {
    // The longest 64-bit value takes 20 characters with its sign.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Enumerations are stored as their numbers, which makes the numbering part of the format:
// reordering enumerators would change the meaning of stored records.
template <typename Enum>
void WriteEnum(std::string& out, Enum value) {
    WriteInt(out, static_cast<std::int64_t>(value));
}

// Appends `"key":`, preceded by a comma unless it is the object's first key.
void Key(std::string& out, const char* key, bool first = false) {
    if (!first) out += ',';
    out += '"';
    // The name goes out without escaping, so pass only names that need none in JSON.
    out += key;
    out += "\":";
}

// The vector (1.5, -2) becomes {"x":1.5,"y":-2}. The whole number has no decimal point, which is
// why AsFloat also accepts integers.
void WriteVec2(std::string& out, engine::Vec2 v) {
    out += '{';
    Key(out, "x", true);
    WriteFloat(out, v.x);
    Key(out, "y");
    WriteFloat(out, v.y);
    out += '}';
}

// Commas go before every element but the first, so an empty list gives [] and no comma is left at
// the end.
template <typename T, typename WriteElement>
void WriteList(std::string& out, const std::vector<T>& list, WriteElement writeElement) {
    out += '[';
    bool first = true;
    for (const auto& element : list) {
        if (!first) out += ',';
        first = false;
        writeElement(out, element);
    }
    out += ']';
}

void WriteBallItem(std::string& out, const BallItem& ball) {
    out += '{';
    Key(out, "ballColor", true);
    WriteEnum(out, ball.ballColor);
    Key(out, "startPos");
    WriteVec2(out, ball.startPos);
    Key(out, "basketPos");
    WriteVec2(out, ball.basketPos);
    out += '}';
}

// All the fields are written whatever the obstacle's type, so the reader needs no cases by type.
void WriteObstacle(std::string& out, const Obstacle& obstacle) {
    out += '{';
    Key(out, "type", true);
    WriteEnum(out, obstacle.type);
    Key(out, "pos");
    WriteVec2(out, obstacle.pos);
    Key(out, "height");
    WriteFloat(out, obstacle.height);
    Key(out, "length");
    WriteFloat(out, obstacle.length);
    Key(out, "rotation");
    WriteFloat(out, obstacle.rotation);
    Key(out, "radius");
    WriteFloat(out, obstacle.radius);
    out += '}';
}

// The position and angle are integers here, unlike the floats of an obstacle, and are read back
// through AsInt32.
void WritePlayback(std::string& out, const SolutionPlayback& p) {
    out += '{';
    Key(out, "item", true);
    WriteEnum(out, p.item);
    Key(out, "i");
    WriteInt(out, p.i);
    Key(out, "x");
    WriteInt(out, p.x);
    Key(out, "y");
    WriteInt(out, p.y);
    Key(out, "angle");
    WriteInt(out, p.angle);
    Key(out, "action");
    WriteEnum(out, p.action);
    out += '}';
}

void WriteFrame(std::string& out, const SolutionPlaybackFrame& frame) {
    out += '{';
    Key(out, "pList", true);
    WriteList(out, frame.pList, WritePlayback);
    out += '}';
}

void WriteDragPos(std::string& out, const DragPos& drag) {
    out += '{';
    Key(out, "x", true);
    WriteInt(out, drag.x);
    Key(out, "y");
    WriteInt(out, drag.y);
    out += '}';
}

void WriteSection(std::string& out, const SolutionSection& section) {
    out += '{';
    Key(out, "playbackFrames", true);
    WriteList(out, section.playbackFrames, WriteFrame);
    Key(out, "dragList");
    WriteList(out, section.dragList, WriteDragPos);
    out += '}';
}

// A solution with one empty section becomes {"sectionList":[{"playbackFrames":[],"dragList":[]}]}.
void WriteSolution(std::string& out, const Solution& solution) {
    out += '{';
    Key(out, "sectionList", true);
    WriteList(out, solution.sectionList, WriteSection);
    out += '}';
}

void WriteBool(std::string& out, bool value) {
    out += value ? "true" : "false";
}

// ---------------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------------

// Numbers with a fraction or exponent are parsed straight to float (strtof), so a written
// float reads back bit for bit without a detour through double.
using Json = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t,
                                  std::uint64_t, float>;

// Where in the document a value sits; rendered only when a read fails.
struct Where {
    // Points at the enclosing reader's Where, usually on the stack, so a parent must outlive its
    // children. Readers that go deeper keep theirs in a local named `here` for this reason.
    const Where* parent = nullptr;
    const char* key = nullptr;  // member name, or nullptr for a list element
    size_t index = 0;

    Where Member(const char* name) const { return Where{this, name, 0}; }
    Where Element(size_t i) const { return Where{this, nullptr, i}; }
    // Builds the path from the root down, for example obstacles[2].pos.x. The root has neither
    // parent nor key and adds nothing, so the first name gets no dot before it.
    std::string Render() const {
        std::string text = parent ? parent->Render() : std::string();
        if (key) {
            if (!text.empty()) text += '.';
            text += key;
        } else if (parent) {
            text += '[' + std::to_string(index) + ']';
        }
        return text;
    }
};

// Thrown only inside this file and caught by FromJson.
struct RecordError {
    std::string message;
};

[[noreturn]] void Fail(const Where& where, const char* what) {
    std::string path = where.Render();
    // A failure at the root has an empty path and reads "document: expected an object".
    throw RecordError{(path.empty() ? std::string("document") : path) + ": " + what};
}

// The member, or nullptr when it is missing or null (both keep the default).
const Json* Find(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

// Record readers call this before looking up members. On a value of another kind, find would
// simply find nothing and each field would silently keep its default.
void ExpectObject(const Json& value, const Where& where) {
    if (!value.is_object()) Fail(where, "expected an object");
}

float AsFloat(const Json& value, const Where& where) {
    if (value.is_number_float()) {
        const float f = value.get<float>();
        if (!std::isfinite(f)) Fail(where, "number out of float range");
        return f;
    }
    // Whole numbers are accepted because WriteFloat writes 2.0f as 2. Beyond 2^24 the conversion
    // may round.
    if (value.is_number_unsigned()) return static_cast<float>(value.get<std::uint64_t>());
    if (value.is_number_integer()) return static_cast<float>(value.get<std::int64_t>());
    Fail(where, "expected a number");
}

std::int32_t AsInt32(const Json& value, const Where& where) {
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    // The unsigned case has to come first, since is_number_integer is true for unsigned values as
    // well. Read as signed, 18446744073709551615 would become -1 and pass the range test.
    if (value.is_number_unsigned()) {
        const std::uint64_t u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(kMax)) Fail(where, "integer out of 32-bit range");
        return static_cast<std::int32_t>(u);
    }
    if (value.is_number_integer()) {
        const std::int64_t i = value.get<std::int64_t>();
        if (i < kMin || i > kMax) Fail(where, "integer out of 32-bit range");
        return static_cast<std::int32_t>(i);
    }
    // A number written with a fraction or exponent ends up here, so 3.0 is refused where 3 is
    // accepted.
    Fail(where, "expected an integer");
}

// Accepts 0 to count - 1, so the enumeration must be numbered from 0 without gaps and its count
// must grow with it.
template <typename Enum>
Enum AsEnum(const Json& value, int count, const Where& where) {
    const std::int32_t raw = AsInt32(value, where);
    if (raw < 0 || raw >= count) Fail(where, "value outside the enumeration");
    return static_cast<Enum>(raw);
}

bool AsBool(const Json& value, const Where& where) {
    if (!value.is_boolean()) Fail(where, "expected true or false");
    return value.get<bool>();
}

// `out` is written only when the member is present, so it must already hold the default. The other
// member readers work the same way.
void ReadFloat(const Json& object, const char* key, float& out, const Where& where) {
    if (const Json* v = Find(object, key)) out = AsFloat(*v, where.Member(key));
}

void ReadInt(const Json& object, const char* key, std::int32_t& out, const Where& where) {
    if (const Json* v = Find(object, key)) out = AsInt32(*v, where.Member(key));
}

template <typename Enum>
void ReadEnum(const Json& object, const char* key, int count, Enum& out, const Where& where) {
    if (const Json* v = Find(object, key)) out = AsEnum<Enum>(*v, count, where.Member(key));
}

void ReadVec2(const Json& object, const char* key, engine::Vec2& out, const Where& where) {
    // A vector given in part changes only that part: {"x":3} leaves y as it was.
    const Json* v = Find(object, key);
    if (!v) return;
    const Where here = where.Member(key);
    ExpectObject(*v, here);
    ReadFloat(*v, "x", out.x, here);
    ReadFloat(*v, "y", out.y, here);
}

// Replaces `out` with the list's elements, each read into a default-constructed T.
template <typename T, typename ReadElement>
void ReadList(const Json& object, const char* key, std::vector<T>& out, const Where& where,
              ReadElement readElement) {
    const Json* v = Find(object, key);
    if (!v) return;
    const Where here = where.Member(key);
    if (!v->is_array()) Fail(here, "expected a list");
    // A missing or null list returns earlier and keeps what `out` held, while an empty list
    // reaches this line and clears it.
    out.clear();
    out.reserve(v->size());
    for (size_t i = 0; i < v->size(); ++i) {
        T element{};
        // The temporary from Element lasts until the call returns, so the element reader can
        // safely link its own places to it.
        readElement((*v)[i], element, here.Element(i));
        out.push_back(std::move(element));
    }
}

void ReadBallItem(const Json& j, BallItem& ball, const Where& where) {
    ExpectObject(j, where);
    // The count limits the stored number to known colours; an unknown one fails the whole record
    // and is not replaced by a default.
    ReadEnum(j, "ballColor", BallItem::kBallColorCount, ball.ballColor, where);
    ReadVec2(j, "startPos", ball.startPos, where);
    ReadVec2(j, "basketPos", ball.basketPos, where);
}

// Members are found by name, so their order in the text does not matter.
void ReadObstacle(const Json& j, Obstacle& obstacle, const Where& where) {
    ExpectObject(j, where);
    ReadEnum(j, "type", kObstacleTypeCount, obstacle.type, where);
    ReadVec2(j, "pos", obstacle.pos, where);
    ReadFloat(j, "height", obstacle.height, where);
    ReadFloat(j, "length", obstacle.length, where);
    ReadFloat(j, "rotation", obstacle.rotation, where);
    ReadFloat(j, "radius", obstacle.radius, where);
}

// Both enumerations are checked against their counts, so code that switches on the action meets
// only known values.
void ReadPlayback(const Json& j, SolutionPlayback& p, const Where& where) {
    ExpectObject(j, where);
    ReadEnum(j, "item", kPlaybackItemCount, p.item, where);
    ReadInt(j, "i", p.i, where);
    ReadInt(j, "x", p.x, where);
    ReadInt(j, "y", p.y, where);
    ReadInt(j, "angle", p.angle, where);
    ReadEnum(j, "action", kPlaybackActionCount, p.action, where);
}

void ReadFrame(const Json& j, SolutionPlaybackFrame& frame, const Where& where) {
    ExpectObject(j, where);
    ReadList(j, "pList", frame.pList, where, ReadPlayback);
}

void ReadDragPos(const Json& j, DragPos& drag, const Where& where) {
    ExpectObject(j, where);
    ReadInt(j, "x", drag.x, where);
    ReadInt(j, "y", drag.y, where);
}

// Steps and drag positions are separate lists and may differ in length; either may be missing and
// then stays empty.
void ReadSection(const Json& j, SolutionSection& section, const Where& where) {
    ExpectObject(j, where);
    ReadList(j, "playbackFrames", section.playbackFrames, where, ReadFrame);
    ReadList(j, "dragList", section.dragList, where, ReadDragPos);
}

void ReadSolution(const Json& j, Solution& solution, const Where& where) {
    ExpectObject(j, where);
    ReadList(j, "sectionList", solution.sectionList, where, ReadSection);
}

void ReadSoilItems(const Json& j, LevelData& level, const Where& where) {
    const Json* v = Find(j, "soilItems");
    if (!v) return;
    const Where here = where.Member("soilItems");
    if (!v->is_array()) Fail(here, "expected a list");
    // The list gets its full size first and each slot is then set by index. The elements are plain
    // true or false; a 0 or 1 in their place fails the record.
    level.soilItems.assign(v->size(), false);
    for (size_t i = 0; i < v->size(); ++i) level.soilItems[i] = AsBool((*v)[i], here.Element(i));
}

// Members that are not asked for here are ignored, so extra ones in the text do no harm.
void ReadLevelData(const Json& j, LevelData& level, const Where& where) {
    ExpectObject(j, where);
    ReadList(j, "ballItems", level.ballItems, where, ReadBallItem);
    ReadList(j, "obstacles", level.obstacles, where, ReadObstacle);
    ReadSoilItems(j, level, where);
    // Looked up here because ReadSolution expects an object; a level with no solution, or a null
    // one, keeps the empty default.
    if (const Json* s = Find(j, "solution"))
        ReadSolution(*s, level.solution, where.Member("solution"));
    ReadInt(j, "level_id", level.level_id, where);
}

// Fills a fresh record and moves it to *out only after the whole read succeeds, so a failed read
// leaves *out untouched and no old values mix with new ones.
template <typename Record, typename ReadRecord>
bool ParseRecord(std::string_view text, Record* out, std::string* error, ReadRecord read) {
    try {
        const Json document = Json::parse(text.begin(), text.end());
        Record record{};
        // The empty Where is the root of the path and lives until the read returns.
        read(document, record, Where{});
        *out = std::move(record);
        return true;
    } catch (const RecordError& e) {
        // RecordError does not derive from std::exception, so it needs its own handler. The one
        // below takes the parser's syntax errors. Either way a null `error` just drops the
        // message.
        if (error) *error = e.message;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
    }
    return false;
}

}  // namespace

// Writes the members in a fixed order, so equal levels give equal text. The reserve is only a
// starting size; the string grows past it as needed.
std::string RecordJson::ToJson(const LevelData& level) {
    std::string out;
    out.reserve(512);
    out += '{';
    Key(out, "ballItems", true);
    WriteList(out, level.ballItems, WriteBallItem);
    Key(out, "obstacles");
    WriteList(out, level.obstacles, WriteObstacle);
    Key(out, "soilItems");
    out += '[';
    // Written in place because the elements are bare booleans with a comma rule of their own; an
    // empty list still gives [].
    for (size_t i = 0; i < level.soilItems.size(); ++i) {
        if (i > 0) out += ',';
        WriteBool(out, level.soilItems[i]);
    }
    out += ']';
    Key(out, "solution");
    WriteSolution(out, level.solution);
    Key(out, "level_id");
    WriteInt(out, level.level_id);
    out += '}';
    return out;
}

// Gives the same text that a level carries under "solution", but standing alone, so that a
// recorded solve can be stored apart from its level.
std::string RecordJson::ToJson(const Solution& solution) {
    std::string out;
    WriteSolution(out, solution);
    return out;
}

bool RecordJson::FromJson(std::string_view text, LevelData* out, std::string* error) {
    return ParseRecord(text, out, error, ReadLevelData);
}

// The text must be the solution object itself. A whole level parses without error but has no
// sectionList at its root, so it gives an empty solution.
bool RecordJson::FromJson(std::string_view text, Solution* out, std::string* error) {
    return ParseRecord(text, out, error, ReadSolution);
}
