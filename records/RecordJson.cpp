// Index: writing (WriteFloat ... WriteSolution), then reading: the member tables of each
// record (k*Members), the setters that reach into the records (ChildTarget, SetFloat, SetInt),
// the SAX handler RecordSax, and ParseRecord; the public calls are at the end.
#include "records/RecordJson.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <utility>

#include "records/RecordLimits.h"

namespace {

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
    // Without a format argument, to_chars gives the shortest text that parses back to `value`.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void WriteInt(std::string& out, std::int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

template <typename Enum>
void WriteEnum(std::string& out, Enum value) {
    WriteInt(out, static_cast<std::int64_t>(value));
}

// Appends `"key":`, preceded by a comma unless it is the object's first key.
void Key(std::string& out, const char* key, bool first = false) {
    if (!first) out += ',';
    out += '"';
    out += key;
    out += "\":";
}

void WriteVec2(std::string& out, engine::Vec2 v) {
    out += '{';
    Key(out, "x", true);
    WriteFloat(out, v.x);
    Key(out, "y");
    WriteFloat(out, v.y);
    out += '}';
}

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
//
// A SAX handler fills the records straight from the parser's events, without building a
// document first: a stack of frames, one per open object or list, each knowing which record
// or list it fills. Unknown members are skipped whole; null keeps the default.
// ---------------------------------------------------------------------------------------------

// Numbers with a fraction or exponent are parsed straight to float (strtof), so a written
// float reads back bit for bit without a detour through double.
using Json = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t,
                                  std::uint64_t, float>;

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
    BallList,
    ObstacleList,
    SoilList,
    SectionList,
    FrameList,
    PList,
    DragList,
    Skip,
};

enum class Expect : std::uint8_t { Float, Int, Enum, Object, List };

struct Member {
    std::string_view name;
    Expect expect;
    Kind child = Kind::Skip;  // for Object and List members
    int enumCount = 0;        // for Enum members
};

struct MemberTable {
    const Member* members;
    int count;
};

constexpr Member kLevelMembers[] = {{"ballItems", Expect::List, Kind::BallList},
                                    {"obstacles", Expect::List, Kind::ObstacleList},
                                    {"soilItems", Expect::List, Kind::SoilList},
                                    {"solution", Expect::Object, Kind::Solution},
                                    {"level_id", Expect::Int}};
constexpr Member kBallMembers[] = {
    {"ballColor", Expect::Enum, Kind::Skip, BallItem::kBallColorCount},
    {"startPos", Expect::Object, Kind::Vec2},
    {"basketPos", Expect::Object, Kind::Vec2}};
// Obstacle kinds beyond the known ones are kept: a level may name a template by number.
constexpr Member kObstacleMembers[] = {{"type", Expect::Int},
                                       {"pos", Expect::Object, Kind::Vec2},
                                       {"height", Expect::Float},
                                       {"length", Expect::Float},
                                       {"rotation", Expect::Float},
                                       {"radius", Expect::Float}};
constexpr Member kVec2Members[] = {{"x", Expect::Float}, {"y", Expect::Float}};
constexpr Member kSolutionMembers[] = {{"sectionList", Expect::List, Kind::SectionList}};
constexpr Member kSectionMembers[] = {{"playbackFrames", Expect::List, Kind::FrameList},
                                      {"dragList", Expect::List, Kind::DragList}};
constexpr Member kFrameMembers[] = {{"pList", Expect::List, Kind::PList}};
constexpr Member kPlaybackMembers[] = {{"item", Expect::Enum, Kind::Skip, kPlaybackItemCount},
                                       {"i", Expect::Int},
                                       {"x", Expect::Int},
                                       {"y", Expect::Int},
                                       {"angle", Expect::Int},
                                       {"action", Expect::Enum, Kind::Skip, kPlaybackActionCount}};
constexpr Member kDragMembers[] = {{"x", Expect::Int}, {"y", Expect::Int}};

template <size_t N>
constexpr MemberTable Table(const Member (&members)[N]) {
    return {members, static_cast<int>(N)};
}

MemberTable MembersOf(Kind kind) {
    switch (kind) {
        case Kind::Level:
            return Table(kLevelMembers);
        case Kind::Ball:
            return Table(kBallMembers);
        case Kind::Obstacle:
            return Table(kObstacleMembers);
        case Kind::Vec2:
            return Table(kVec2Members);
        case Kind::Solution:
            return Table(kSolutionMembers);
        case Kind::Section:
            return Table(kSectionMembers);
        case Kind::Frame:
            return Table(kFrameMembers);
        case Kind::Playback:
            return Table(kPlaybackMembers);
        case Kind::Drag:
            return Table(kDragMembers);
        default:
            return {nullptr, 0};
    }
}

bool IsList(Kind kind) {
    return kind >= Kind::BallList && kind <= Kind::DragList;
}

// The record kind of a list's elements; Skip for the sand grid, whose elements are booleans.
Kind ElementOf(Kind list) {
    switch (list) {
        case Kind::BallList:
            return Kind::Ball;
        case Kind::ObstacleList:
            return Kind::Obstacle;
        case Kind::SectionList:
            return Kind::Section;
        case Kind::FrameList:
            return Kind::Frame;
        case Kind::PList:
            return Kind::Playback;
        case Kind::DragList:
            return Kind::Drag;
        default:
            return Kind::Skip;
    }
}

// How many elements a list may hold (RecordLimits).
size_t LimitOf(Kind list) {
    switch (list) {
        case Kind::BallList:
            return RecordLimits::maxBalls;
        case Kind::ObstacleList:
            return RecordLimits::maxObstacles;
        case Kind::SoilList:
            return RecordLimits::maxSoilItems;
        case Kind::SectionList:
            return RecordLimits::maxSections;
        case Kind::FrameList:
            return RecordLimits::maxPlaybackFrames;
        case Kind::PList:
            return RecordLimits::maxPlaybackItems;
        case Kind::DragList:
            return RecordLimits::maxDragPoints;
        default:
            return 0;
    }
}

// The member `index` of the record of `kind` at `record`, for Object and List members.
void* ChildTarget(Kind kind, void* record, int index) {
    switch (kind) {
        case Kind::Level: {
            auto* level = static_cast<LevelData*>(record);
            void* targets[] = {&level->ballItems, &level->obstacles, &level->soilItems,
                               &level->solution};
            return targets[index];
        }
        case Kind::Ball: {
            auto* ball = static_cast<BallItem*>(record);
            return index == 1 ? &ball->startPos : &ball->basketPos;
        }
        case Kind::Obstacle:
            return &static_cast<Obstacle*>(record)->pos;
        case Kind::Solution:
            return &static_cast<Solution*>(record)->sectionList;
        case Kind::Section: {
            auto* section = static_cast<SolutionSection*>(record);
            return index == 0 ? static_cast<void*>(&section->playbackFrames)
                              : static_cast<void*>(&section->dragList);
        }
        case Kind::Frame:
            return &static_cast<SolutionPlaybackFrame*>(record)->pList;
        default:
            return nullptr;
    }
}

template <typename T>
void* Append(void* list) {
    auto* v = static_cast<std::vector<T>*>(list);
    v->emplace_back();
    return &v->back();
}

// Appends a default element to the list and returns it.
void* AppendElement(Kind list, void* target) {
    switch (list) {
        case Kind::BallList:
            return Append<BallItem>(target);
        case Kind::ObstacleList:
            return Append<Obstacle>(target);
        case Kind::SectionList:
            return Append<SolutionSection>(target);
        case Kind::FrameList:
            return Append<SolutionPlaybackFrame>(target);
        case Kind::PList:
            return Append<SolutionPlayback>(target);
        case Kind::DragList:
            return Append<DragPos>(target);
        default:
            return nullptr;
    }
}

void ClearList(Kind list, void* target) {
    switch (list) {
        case Kind::BallList:
            static_cast<std::vector<BallItem>*>(target)->clear();
            break;
        case Kind::ObstacleList:
            static_cast<std::vector<Obstacle>*>(target)->clear();
            break;
        case Kind::SoilList:
            static_cast<std::vector<bool>*>(target)->clear();
            break;
        case Kind::SectionList:
            static_cast<std::vector<SolutionSection>*>(target)->clear();
            break;
        case Kind::FrameList:
            static_cast<std::vector<SolutionPlaybackFrame>*>(target)->clear();
            break;
        case Kind::PList:
            static_cast<std::vector<SolutionPlayback>*>(target)->clear();
            break;
        case Kind::DragList:
            static_cast<std::vector<DragPos>*>(target)->clear();
            break;
        default:
            break;
    }
}

void SetFloat(Kind kind, void* record, int index, float value) {
    if (kind == Kind::Vec2) {
        auto* v = static_cast<engine::Vec2*>(record);
        (index == 0 ? v->x : v->y) = value;
    } else if (kind == Kind::Obstacle) {
        auto* o = static_cast<Obstacle*>(record);
        float* fields[] = {nullptr, nullptr, &o->height, &o->length, &o->rotation, &o->radius};
        *fields[index] = value;
    }
}

void SetInt(Kind kind, void* record, int index, std::int32_t value) {
    switch (kind) {
        case Kind::Level:
            static_cast<LevelData*>(record)->level_id = value;
            break;
        case Kind::Ball:
            static_cast<BallItem*>(record)->ballColor = static_cast<BallItem::BallColor>(value);
            break;
        case Kind::Obstacle:
            static_cast<Obstacle*>(record)->type = static_cast<ObstacleType>(value);
            break;
        case Kind::Playback: {
            auto* p = static_cast<SolutionPlayback*>(record);
            switch (index) {
                case 0:
                    p->item = static_cast<PlaybackItem>(value);
                    break;
                case 1:
                    p->i = value;
                    break;
                case 2:
                    p->x = value;
                    break;
                case 3:
                    p->y = value;
                    break;
                case 4:
                    p->angle = value;
                    break;
                default:
                    p->action = static_cast<PlaybackAction>(value);
                    break;
            }
            break;
        }
        case Kind::Drag: {
            auto* d = static_cast<DragPos*>(record);
            (index == 0 ? d->x : d->y) = value;
            break;
        }
        default:
            break;
    }
}

struct Frame {
    Kind kind;
    void* target;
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
        const MemberTable table = MembersOf(top.kind);
        top.key = -1;
        top.keyName = {};
        for (int m = 0; m < table.count; ++m) {
            if (name == table.members[m].name) {
                top.key = m;
                top.keyName = table.members[m].name;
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
        if (IsList(top.kind)) {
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
        if (top.kind != Kind::SoilList) return Fail("expected an object");
        if (v.type != Scalar::Bool) return Fail("expected true or false");
        if (top.count >= LimitOf(top.kind)) return Fail("too many elements");
        static_cast<std::vector<bool>*>(top.target)->push_back(v.b);
        ++top.count;
        return true;
    }

    bool OnScalar(const Scalar& v) {
        Frame& top = stack_.back();
        if (top.kind == Kind::Skip) return true;
        if (top.kind == Kind::Root) return Fail("expected an object");
        if (IsList(top.kind)) return OnListScalar(top, v);
        if (top.key < 0 || v.type == Scalar::Null) return true;
        const Member& member = MembersOf(top.kind).members[top.key];
        switch (member.expect) {
            case Expect::Float: {
                float f = 0.0f;
                if (!ToFloat(v, &f)) return false;
                SetFloat(top.kind, top.target, top.key, f);
                return true;
            }
            case Expect::Int:
            case Expect::Enum: {
                std::int32_t i = 0;
                if (!ToInt32(v, &i)) return false;
                if (member.expect == Expect::Enum && (i < 0 || i >= member.enumCount)) {
                    return Fail("value outside the enumeration");
                }
                SetInt(top.kind, top.target, top.key, i);
                return true;
            }
            default:
                return Fail(Wanted(member.expect));
        }
    }

    bool Push(Frame frame, bool isList) {
        if (isList) ClearList(frame.kind, frame.target);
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
        if (IsList(top.kind)) {
            const Kind element = ElementOf(top.kind);
            if (element == Kind::Skip) return Fail("expected true or false");
            if (isList) return Fail("expected an object");
            // Checked while reading, so an oversized list never takes the memory it asks for.
            if (top.count >= LimitOf(top.kind)) return Fail("too many elements");
            Frame child{element, AppendElement(top.kind, top.target)};
            child.index = top.count++;
            return Push(child, false);
        }
        if (top.key < 0) return Push(Frame{Kind::Skip, nullptr}, false);
        const Member& member = MembersOf(top.kind).members[top.key];
        const bool wantsList = member.expect == Expect::List;
        if ((member.expect != Expect::Object && !wantsList) || wantsList != isList) {
            return Fail(Wanted(member.expect));
        }
        Frame child{member.child, ChildTarget(top.kind, top.target, top.key)};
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

// ---------------------------------------------------------------------------------------------
// Ranges: checked on the whole record once it is read (RecordLimits).
// ---------------------------------------------------------------------------------------------

std::string Where(const char* list, size_t index, const char* field) {
    return std::string(list) + '[' + std::to_string(index) + "]." + field;
}

bool InsideField(engine::Vec2 p) {
    return RecordLimits::InsideX(p.x) && RecordLimits::InsideY(p.y);
}

// "" when every value is in range, else where the first one out of range is.
std::string OutOfRange(const Solution& solution) {
    for (size_t s = 0; s < solution.sectionList.size(); ++s) {
        const SolutionSection& section = solution.sectionList[s];
        const std::string at = "sectionList[" + std::to_string(s) + "].";
        for (size_t f = 0; f < section.playbackFrames.size(); ++f) {
            for (const SolutionPlayback& p : section.playbackFrames[f].pList) {
                if (!RecordLimits::InsidePathX(p.x) || !RecordLimits::InsidePathY(p.y))
                    return at + Where("playbackFrames", f, "pList: position far outside the field");
                if (p.angle < -RecordLimits::maxRecordedAngle ||
                    p.angle > RecordLimits::maxRecordedAngle)
                    return at + Where("playbackFrames", f, "pList: angle out of range");
            }
        }
        for (size_t d = 0; d < section.dragList.size(); ++d) {
            const DragPos& drag = section.dragList[d];
            if (!RecordLimits::InsidePathX(drag.x) || !RecordLimits::InsidePathY(drag.y))
                return at + Where("dragList", d, "x: far outside the field");
        }
    }
    return {};
}

std::string OutOfRange(const LevelData& level) {
    for (size_t b = 0; b < level.ballItems.size(); ++b) {
        if (!InsideField(level.ballItems[b].startPos))
            return Where("ballItems", b, "startPos: far outside the field");
        if (!InsideField(level.ballItems[b].basketPos))
            return Where("ballItems", b, "basketPos: far outside the field");
    }
    for (size_t o = 0; o < level.obstacles.size(); ++o) {
        const Obstacle& obstacle = level.obstacles[o];
        if (!InsideField(obstacle.pos)) return Where("obstacles", o, "pos: far outside the field");
        if (!RecordLimits::SaneSize(obstacle.length))
            return Where("obstacles", o, "length: out of range");
        if (!RecordLimits::SaneSize(obstacle.radius))
            return Where("obstacles", o, "radius: out of range");
        if (!RecordLimits::SaneRotation(obstacle.rotation))
            return Where("obstacles", o, "rotation: out of range");
    }
    const std::string solution = OutOfRange(level.solution);
    return solution.empty() ? solution : "solution." + solution;
}

template <typename Record>
bool ParseRecord(std::string_view text, Kind kind, Record* out, std::string* error) {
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
    if (std::string range = OutOfRange(record); !range.empty()) {
        if (error) *error = std::move(range);
        return false;
    }
    *out = std::move(record);
    return true;
}

}  // namespace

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

std::string RecordJson::ToJson(const Solution& solution) {
    std::string out;
    WriteSolution(out, solution);
    return out;
}

bool RecordJson::FromJson(std::string_view text, LevelData* out, std::string* error) {
    return ParseRecord(text, Kind::Level, out, error);
}

bool RecordJson::FromJson(std::string_view text, Solution* out, std::string* error) {
    return ParseRecord(text, Kind::Solution, out, error);
}
