// Index: the field tables, one per record (k*Fields: each field's JSON name, what it holds and
// how to reach it in the record), writing driven by them, the SAX handler RecordSax that fills
// records by the same tables, and ParseRecord; the public calls are at the end. Adding a field
// to a record is one line in its table.
#include "records/RecordJson.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/FloatChars.h"
#include "records/JsonDepth.h"
#include "records/RecordLimits.h"

namespace {

// ---------------------------------------------------------------------------------------------
// The field tables
// ---------------------------------------------------------------------------------------------

// The records a table describes; Skip stands for "none" (a scalar field, a skipped value).
enum class Kind : std::uint8_t {
    Root,
    Level,
    Ball,
    Obstacle,
    Vec2,
    Solution,
    Section,
    Frame,
    Playback,
    Drag,
    List,  // a list frame while reading; its field says what it holds
    Skip,
};

enum class Expect : std::uint8_t { Float, Int, Enum, Object, List, BoolList };

// One member of a record as JSON sees it. Scalars are read and written through get/set, objects
// through `at`, lists of records through the list functions; the functions are made from the
// member pointer by the templates below, so a table row names the member once.
struct Field {
    std::string_view name;
    Expect expect;
    Kind child = Kind::Skip;  // Object: its record; List: its elements' record
    int enumCount = 0;        // Enum: values 0 .. enumCount - 1
    float (*getFloat)(const void*) = nullptr;
    void (*setFloat)(void*, float) = nullptr;
    std::int32_t (*getInt)(const void*) = nullptr;
    void (*setInt)(void*, std::int32_t) = nullptr;
    void* (*at)(void*) = nullptr;
    size_t (*size)(const void*) = nullptr;          // List, BoolList: element count
    void* (*element)(void*, size_t) = nullptr;      // List: the element at an index
    void* (*append)(void*) = nullptr;               // List: a new default element at the end
    bool (*boolAt)(const void*, size_t) = nullptr;  // BoolList
    void (*pushBool)(void*, bool) = nullptr;        // BoolList
    void (*clear)(void*) = nullptr;                 // List, BoolList
    size_t limit = 0;  // List, BoolList: most elements a record may hold (RecordLimits)
    // Float, Int: the values a record may hold (RecordLimits); the whole type when unbounded.
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
};

template <typename>
struct MemberTraits;
template <typename R, typename T>
struct MemberTraits<T R::*> {
    using Record = R;
    using Type = T;
};
template <auto M>
using RecordOf = typename MemberTraits<decltype(M)>::Record;
template <auto M>
using TypeOf = typename MemberTraits<decltype(M)>::Type;

template <auto M>
auto& Member(void* r) {
    return static_cast<RecordOf<M>*>(r)->*M;
}
template <auto M>
const auto& Member(const void* r) {
    return static_cast<const RecordOf<M>*>(r)->*M;
}

template <auto M>
constexpr Field FloatField(std::string_view name,
                           double min = -std::numeric_limits<double>::infinity(),
                           double max = std::numeric_limits<double>::infinity()) {
    Field f{name, Expect::Float};
    f.min = min;
    f.max = max;
    f.getFloat = [](const void* r) { return Member<M>(r); };
    f.setFloat = [](void* r, float v) { Member<M>(r) = v; };
    return f;
}

// Integers and enumerations are 32-bit in the records and in JSON.
template <auto M>
constexpr Field IntField(std::string_view name, int enumCount = 0,
                         double min = -std::numeric_limits<double>::infinity(),
                         double max = std::numeric_limits<double>::infinity()) {
    static_assert(sizeof(TypeOf<M>) == sizeof(std::int32_t));
    Field f{name, enumCount > 0 ? Expect::Enum : Expect::Int, Kind::Skip, enumCount};
    f.min = min;
    f.max = max;
    f.getInt = [](const void* r) { return static_cast<std::int32_t>(Member<M>(r)); };
    f.setInt = [](void* r, std::int32_t v) { Member<M>(r) = static_cast<TypeOf<M>>(v); };
    return f;
}

template <auto M>
constexpr Field ObjectField(std::string_view name, Kind child) {
    Field f{name, Expect::Object, child};
    f.at = [](void* r) -> void* { return &Member<M>(r); };
    return f;
}

template <auto M>
constexpr Field ListField(std::string_view name, Kind element, size_t limit) {
    Field f{name, Expect::List, element};
    f.limit = limit;
    f.at = [](void* r) -> void* { return &Member<M>(r); };
    f.size = [](const void* list) { return static_cast<const TypeOf<M>*>(list)->size(); };
    f.element = [](void* list, size_t i) -> void* { return &(*static_cast<TypeOf<M>*>(list))[i]; };
    f.append = [](void* list) -> void* {
        auto* v = static_cast<TypeOf<M>*>(list);
        v->emplace_back();
        return &v->back();
    };
    f.clear = [](void* list) { static_cast<TypeOf<M>*>(list)->clear(); };
    return f;
}

template <auto M>
constexpr Field BoolListField(std::string_view name, size_t limit) {
    Field f{name, Expect::BoolList};
    f.limit = limit;
    f.at = [](void* r) -> void* { return &Member<M>(r); };
    f.size = [](const void* list) { return static_cast<const std::vector<bool>*>(list)->size(); };
    f.boolAt = [](const void* list, size_t i) -> bool {
        return (*static_cast<const std::vector<bool>*>(list))[i];
    };
    f.pushBool = [](void* list, bool b) { static_cast<std::vector<bool>*>(list)->push_back(b); };
    f.clear = [](void* list) { static_cast<std::vector<bool>*>(list)->clear(); };
    return f;
}

// In each table the order is the order of writing. Counts and ranges come from RecordLimits:
// every Vec2 of a level is a position, every integer x and y of a solution one in path units.
using L = RecordLimits;
constexpr double kPathScale = GameGlobals::pathScale;
const Field kLevelFields[] = {
    ListField<&LevelData::ballItems>("ballItems", Kind::Ball, L::maxBalls),
    ListField<&LevelData::obstacles>("obstacles", Kind::Obstacle, L::maxObstacles),
    BoolListField<&LevelData::soilItems>("soilItems", L::maxSoilItems),
    ObjectField<&LevelData::solution>("solution", Kind::Solution),
    IntField<&LevelData::level_id>("level_id")};
const Field kBallFields[] = {IntField<&BallItem::ballColor>("ballColor", BallItem::kBallColorCount),
                             ObjectField<&BallItem::startPos>("startPos", Kind::Vec2),
                             ObjectField<&BallItem::basketPos>("basketPos", Kind::Vec2)};
// Obstacle kinds beyond the known ones are kept: a level may name a template by number. The
// height (the channel of a switch or gate) is left unbounded; only its rounded value is read.
const Field kObstacleFields[] = {
    IntField<&Obstacle::type>("type"),
    ObjectField<&Obstacle::pos>("pos", Kind::Vec2),
    FloatField<&Obstacle::height>("height"),
    FloatField<&Obstacle::length>("length", 0, L::maxSize),
    FloatField<&Obstacle::rotation>("rotation", -L::maxRotation, L::maxRotation),
    FloatField<&Obstacle::radius>("radius", 0, L::maxSize)};
const Field kVec2Fields[] = {FloatField<&engine::Vec2::x>("x", L::minX, L::maxX),
                             FloatField<&engine::Vec2::y>("y", L::minY, L::maxY)};
const Field kSolutionFields[] = {
    ListField<&Solution::sectionList>("sectionList", Kind::Section, L::maxSections)};
const Field kSectionFields[] = {
    ListField<&SolutionSection::playbackFrames>("playbackFrames", Kind::Frame,
                                                L::maxPlaybackFrames),
    ListField<&SolutionSection::dragList>("dragList", Kind::Drag, L::maxDragPoints)};
const Field kFrameFields[] = {
    ListField<&SolutionPlaybackFrame::pList>("pList", Kind::Playback, L::maxPlaybackItems)};
const Field kPlaybackFields[] = {
    IntField<&SolutionPlayback::item>("item", kPlaybackItemCount),
    IntField<&SolutionPlayback::i>("i"),
    IntField<&SolutionPlayback::x>("x", 0, L::minX* kPathScale, L::maxX* kPathScale),
    IntField<&SolutionPlayback::y>("y", 0, L::minY* kPathScale, L::maxY* kPathScale),
    IntField<&SolutionPlayback::angle>("angle", 0, -L::maxRecordedAngle, L::maxRecordedAngle),
    IntField<&SolutionPlayback::action>("action", kPlaybackActionCount)};
const Field kDragFields[] = {
    IntField<&DragPos::x>("x", 0, L::minX* kPathScale, L::maxX* kPathScale),
    IntField<&DragPos::y>("y", 0, L::minY* kPathScale, L::maxY* kPathScale)};

struct FieldTable {
    const Field* fields = nullptr;
    int count = 0;
    const Field* begin() const { return fields; }
    const Field* end() const { return fields + count; }
};

template <size_t N>
FieldTable Table(const Field (&fields)[N]) {
    return {fields, static_cast<int>(N)};
}

FieldTable FieldsOf(Kind kind) {
    switch (kind) {
        case Kind::Level:
            return Table(kLevelFields);
        case Kind::Ball:
            return Table(kBallFields);
        case Kind::Obstacle:
            return Table(kObstacleFields);
        case Kind::Vec2:
            return Table(kVec2Fields);
        case Kind::Solution:
            return Table(kSolutionFields);
        case Kind::Section:
            return Table(kSectionFields);
        case Kind::Frame:
            return Table(kFrameFields);
        case Kind::Playback:
            return Table(kPlaybackFields);
        case Kind::Drag:
            return Table(kDragFields);
        default:
            return {};
    }
}

// ---------------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------------

void WriteFloat(std::string& out, float value) {
    if (!std::isfinite(value)) value = 0.0f;
    // "-0" would read back as the integer 0 and lose the sign bit.
    if (value == 0.0f && std::signbit(value)) {
        out += "-0.0";
        return;
    }
    char buffer[32];
    // The shortest text that parses back to `value`.
    out.append(buffer, engine::FloatToChars(buffer, buffer + sizeof buffer, value));
}

void WriteInt(std::string& out, std::int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void WriteRecord(std::string& out, Kind kind, const void* record);

void WriteField(std::string& out, const Field& f, const void* record) {
    out += '"';
    out += f.name;
    out += "\":";
    // The list and object helpers take a mutable record; writing never changes it.
    void* mutableRecord = const_cast<void*>(record);
    switch (f.expect) {
        case Expect::Float:
            WriteFloat(out, f.getFloat(record));
            break;
        case Expect::Int:
        case Expect::Enum:
            WriteInt(out, f.getInt(record));
            break;
        case Expect::Object:
            WriteRecord(out, f.child, f.at(mutableRecord));
            break;
        case Expect::List: {
            void* list = f.at(mutableRecord);
            out += '[';
            for (size_t i = 0, n = f.size(list); i < n; ++i) {
                if (i > 0) out += ',';
                WriteRecord(out, f.child, f.element(list, i));
            }
            out += ']';
            break;
        }
        case Expect::BoolList: {
            const void* list = f.at(mutableRecord);
            out += '[';
            for (size_t i = 0, n = f.size(list); i < n; ++i) {
                if (i > 0) out += ',';
                out += f.boolAt(list, i) ? "true" : "false";
            }
            out += ']';
            break;
        }
    }
}

void WriteRecord(std::string& out, Kind kind, const void* record) {
    out += '{';
    bool first = true;
    for (const Field& f : FieldsOf(kind)) {
        if (!first) out += ',';
        first = false;
        WriteField(out, f, record);
    }
    out += '}';
}

// ---------------------------------------------------------------------------------------------
// Reading
//
// A SAX handler fills the records straight from the parser's events, without building a
// document first: a stack of frames, one per open object or list, each knowing which record
// or list it fills. Unknown members are skipped whole; null keeps the default.
// ---------------------------------------------------------------------------------------------

// Numbers with a fraction or exponent are parsed straight to float (strtof), so a written
// float reads back bit for bit without a detour through double.
using Json = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t,
                                  std::uint64_t, float>;

struct Frame {
    Kind kind;
    void* target;
    const Field* list = nullptr;   // for list frames: the field of the list
    std::string_view member = {};  // name in the parent object; empty for list elements
    size_t index = 0;              // position in the parent list
    int key = -1;                  // current member of an object frame; -1 for unknown
    std::string_view keyName = {};
    size_t count = 0;   // elements read so far, for list frames
    int skipDepth = 0;  // open containers inside a skipped value
};

// One scalar event of the parser.
struct Scalar {
    enum Type { Null, Bool, Signed, Unsigned, Float, Text } type;
    bool b = false;
    std::int64_t i = 0;
    std::uint64_t u = 0;
    float f = 0.0f;
};

class RecordSax {
  public:
    using number_integer_t = std::int64_t;
    using number_unsigned_t = std::uint64_t;
    using number_float_t = float;
    using string_t = std::string;
    using binary_t = Json::binary_t;

    RecordSax(Kind rootKind, void* root) : rootKind_(rootKind), root_(root) {
        stack_.reserve(16);
        stack_.push_back(Frame{Kind::Root, nullptr});
    }

    const std::string& error() const { return error_; }

    bool null() { return OnScalar(Scalar{Scalar::Null}); }
    bool boolean(bool value) {
        Scalar s{Scalar::Bool};
        s.b = value;
        return OnScalar(s);
    }
    bool number_integer(std::int64_t value) {
        Scalar s{Scalar::Signed};
        s.i = value;
        return OnScalar(s);
    }
    bool number_unsigned(std::uint64_t value) {
        Scalar s{Scalar::Unsigned};
        s.u = value;
        return OnScalar(s);
    }
    bool number_float(float value, const std::string&) {
        Scalar s{Scalar::Float};
        s.f = value;
        return OnScalar(s);
    }
    bool string(std::string&) { return OnScalar(Scalar{Scalar::Text}); }
    bool binary(binary_t&) { return OnScalar(Scalar{Scalar::Text}); }

    bool start_object(std::size_t) { return OnOpen(false); }
    bool start_array(std::size_t) { return OnOpen(true); }
    bool end_object() { return OnClose(); }
    bool end_array() { return OnClose(); }

    bool key(std::string& name) {
        Frame& top = stack_.back();
        if (top.kind == Kind::Skip) return true;
        const FieldTable table = FieldsOf(top.kind);
        top.key = -1;
        top.keyName = {};
        for (int m = 0; m < table.count; ++m) {
            if (name == table.fields[m].name) {
                top.key = m;
                top.keyName = table.fields[m].name;
                break;
            }
        }
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const Json::exception& ex) {
        if (error_.empty()) error_ = ex.what();
        return false;
    }

  private:
    // Where the value now being read sits, e.g. "ballItems[0].startPos.x".
    std::string Path() const {
        std::string path;
        for (size_t f = 1; f < stack_.size(); ++f) {
            const Frame& frame = stack_[f];
            if (!frame.member.empty()) {
                if (!path.empty()) path += '.';
                path += frame.member;
            } else if (f > 1) {
                path += '[' + std::to_string(frame.index) + ']';
            }
        }
        const Frame& top = stack_.back();
        if (top.kind == Kind::List) {
            path += '[' + std::to_string(top.count) + ']';
        } else if (!top.keyName.empty()) {
            if (!path.empty()) path += '.';
            path += top.keyName;
        }
        return path.empty() ? std::string("document") : path;
    }

    bool Fail(const char* what) {
        error_ = Path() + ": " + what;
        return false;
    }

    static const char* Wanted(Expect expect) {
        switch (expect) {
            case Expect::Float:
                return "expected a number";
            case Expect::Object:
                return "expected an object";
            case Expect::List:
            case Expect::BoolList:
                return "expected a list";
            default:
                return "expected an integer";
        }
    }

    bool ToInt32(const Scalar& v, std::int32_t* out) {
        constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
        constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
        if (v.type == Scalar::Unsigned) {
            if (v.u > static_cast<std::uint64_t>(kMax)) return Fail("integer out of 32-bit range");
            *out = static_cast<std::int32_t>(v.u);
            return true;
        }
        if (v.type == Scalar::Signed) {
            if (v.i < kMin || v.i > kMax) return Fail("integer out of 32-bit range");
            *out = static_cast<std::int32_t>(v.i);
            return true;
        }
        return Fail("expected an integer");
    }

    bool ToFloat(const Scalar& v, float* out) {
        switch (v.type) {
            case Scalar::Float:
                if (!std::isfinite(v.f)) return Fail("number out of float range");
                *out = v.f;
                return true;
            case Scalar::Unsigned:
                *out = static_cast<float>(v.u);
                return true;
            case Scalar::Signed:
                *out = static_cast<float>(v.i);
                return true;
            default:
                return Fail("expected a number");
        }
    }

    bool OnListScalar(Frame& top, const Scalar& v) {
        if (top.list->expect != Expect::BoolList) return Fail("expected an object");
        if (v.type != Scalar::Bool) return Fail("expected true or false");
        if (top.count >= top.list->limit) return Fail("too many elements");
        top.list->pushBool(top.target, v.b);
        ++top.count;
        return true;
    }

    bool OnScalar(const Scalar& v) {
        Frame& top = stack_.back();
        if (top.kind == Kind::Skip) return true;
        if (top.kind == Kind::Root) return Fail("expected an object");
        if (top.kind == Kind::List) return OnListScalar(top, v);
        if (top.key < 0 || v.type == Scalar::Null) return true;
        const Field& member = FieldsOf(top.kind).fields[top.key];
        switch (member.expect) {
            case Expect::Float: {
                float f = 0.0f;
                if (!ToFloat(v, &f)) return false;
                if (f < member.min || f > member.max) return Fail("out of range");
                member.setFloat(top.target, f);
                return true;
            }
            case Expect::Int:
            case Expect::Enum: {
                std::int32_t i = 0;
                if (!ToInt32(v, &i)) return false;
                if (member.expect == Expect::Enum && (i < 0 || i >= member.enumCount)) {
                    return Fail("value outside the enumeration");
                }
                if (i < member.min || i > member.max) return Fail("out of range");
                member.setInt(top.target, i);
                return true;
            }
            default:
                return Fail(Wanted(member.expect));
        }
    }

    bool Push(Frame frame, bool isList) {
        if (isList) frame.list->clear(frame.target);
        stack_.push_back(frame);
        return true;
    }

    bool OnOpen(bool isList) {
        Frame& top = stack_.back();
        if (top.kind == Kind::Skip) {
            ++top.skipDepth;
            return true;
        }
        if (top.kind == Kind::Root) {
            if (isList) return Fail("expected an object");
            return Push(Frame{rootKind_, root_}, false);
        }
        if (top.kind == Kind::List) {
            if (top.list->expect == Expect::BoolList) return Fail("expected true or false");
            if (isList) return Fail("expected an object");
            // Checked while reading, so an oversized list never takes the memory it asks for.
            if (top.count >= top.list->limit) return Fail("too many elements");
            Frame child{top.list->child, top.list->append(top.target)};
            child.index = top.count++;
            return Push(child, false);
        }
        if (top.key < 0) return Push(Frame{Kind::Skip, nullptr}, false);
        const Field& member = FieldsOf(top.kind).fields[top.key];
        const bool wantsList = member.expect == Expect::List || member.expect == Expect::BoolList;
        if ((member.expect != Expect::Object && !wantsList) || wantsList != isList) {
            return Fail(Wanted(member.expect));
        }
        Frame child{wantsList ? Kind::List : member.child, member.at(top.target)};
        if (wantsList) child.list = &member;
        child.member = member.name;
        return Push(child, isList);
    }

    bool OnClose() {
        Frame& top = stack_.back();
        if (top.kind == Kind::Skip && top.skipDepth > 0) {
            --top.skipDepth;
            return true;
        }
        stack_.pop_back();
        return true;
    }

    Kind rootKind_;
    void* root_;
    std::vector<Frame> stack_;
    std::string error_;
};

template <typename Record>
bool ParseRecord(std::string_view text, Kind kind, Record* out, std::string* error) {
    if (!json_depth::TextWithin(text)) {
        if (error)
            *error = "nested deeper than " + std::to_string(json_depth::kMaxDepth) + " levels";
        return false;
    }
    Record record{};
    RecordSax sax(kind, &record);
    bool ok = false;
    try {
        ok = Json::sax_parse(text.begin(), text.end(), &sax);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
    if (!ok) {
        if (error) *error = sax.error().empty() ? std::string("not valid JSON") : sax.error();
        return false;
    }
    *out = std::move(record);
    return true;
}

}  // namespace

std::string RecordJson::ToJson(const LevelData& level) {
    std::string out;
    out.reserve(512);
    WriteRecord(out, Kind::Level, &level);
    return out;
}

std::string RecordJson::ToJson(const Solution& solution) {
    std::string out;
    WriteRecord(out, Kind::Solution, &solution);
    return out;
}

bool RecordJson::FromJson(std::string_view text, LevelData* out, std::string* error) {
    return ParseRecord(text, Kind::Level, out, error);
}

bool RecordJson::FromJson(std::string_view text, Solution* out, std::string* error) {
    return ParseRecord(text, Kind::Solution, out, error);
}
