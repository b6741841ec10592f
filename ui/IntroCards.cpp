#include "ui/IntroCards.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "engine/platform/Preferences.h"
#include "ui/UIArt.h"

using engine::Color;
using Sdf::P;

namespace {

const Color kSky = Color::FromBytes(150, 205, 245);
const Color kStone = Color::FromBytes(112, 112, 118);
const Color kWood = Color::FromBytes(176, 118, 62);
const Color kIron = Color::FromBytes(70, 74, 82);
const Color kBlue = Color::FromBytes(40, 110, 230);
const Color kRed = Color::FromBytes(225, 50, 50);

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// A polygon's signed distance, corners in order.
float Polygon(P p, const std::vector<P>& v) {
    float d = Sdf::Dot(p - v[0], p - v[0]);
    bool inside = false;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        const P e = v[j] - v[i], w = p - v[i];
        const float h = std::clamp(Sdf::Dot(w, e) / Sdf::Dot(e, e), 0.0f, 1.0f);
        const P b{w.x - e.x * h, w.y - e.y * h};
        d = std::min(d, Sdf::Dot(b, b));
        if ((v[i].y > p.y) != (v[j].y > p.y) &&
            p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    }
    return (inside ? -1.0f : 1.0f) * std::sqrt(d);
}

// A straight plank from a to b, `half` thick either side, with squared ends.
float Plank(P p, P a, P b, float half) {
    const P d = b - a;
    const float len = Sdf::Len(d);
    const P u{d.x / len, d.y / len}, c{(a.x + b.x) / 2, (a.y + b.y) / 2};
    const P q = p - c;
    const P local{q.x * u.x + q.y * u.y, -q.x * u.y + q.y * u.x};
    return Sdf::Box(local, {0, 0}, {len / 2, half}, 0.02f);
}

// The channel a finger dug: from the top left down to the lower right.
void Channel(IntroCanvas& c, const std::vector<P>& path) {
    for (size_t i = 0; i + 1 < path.size(); ++i)
        c.Shape([&, i](P p) { return Sdf::Segment(p, path[i], path[i + 1], 0.22f); }, kSky);
}

void PaintStar(IntroCanvas& c) {
    Channel(c, {{-0.6f, 0.7f}, {0, 0.1f}, {0.3f, -0.7f}});
    std::vector<P> star;
    for (int i = 0; i < 10; ++i) {
        const float r = i % 2 ? 0.13f : 0.3f, t = (90.0f + i * 36.0f) * engine::kDegToRad;
        star.push_back({0.02f + r * std::cos(t), 0.08f + r * std::sin(t)});
    }
    c.Shape([&](P p) { return Polygon(p, star) - 0.02f; }, UIArt::kStarGold, 0.04f);
    c.Ball({-0.52f, 0.62f}, 0.17f, kBlue);
}

// Two walls across the way; the channel winds round the end of each, never through one.
void PaintWall(IntroCanvas& c) {
    Channel(c,
            {{-0.6f, 0.72f}, {0.55f, 0.64f}, {0.55f, -0.05f}, {-0.55f, -0.05f}, {-0.55f, -0.75f}});
    c.Shape([](P p) { return Plank(p, {-0.95f, 0.3f}, {0.2f, 0.3f}, 0.07f); }, kStone, 0.03f);
    c.Shape([](P p) { return Plank(p, {-0.2f, -0.4f}, {0.95f, -0.4f}, 0.07f); }, kStone, 0.03f);
    c.Ball({-0.5f, 0.71f}, 0.17f, kBlue);
}

void PaintPeg(IntroCanvas& c) {
    Channel(c, {{-0.1f, 0.75f}, {0, -0.75f}});
    for (int k = 0; k < 5; ++k) {
        const P at{-0.72f + k * 0.36f, -0.05f};
        c.Shape([at](P p) { return Sdf::Circle(p, at, 0.07f); }, kIron, 0.03f);
    }
    c.Ball({-0.08f, 0.45f}, 0.17f, kBlue);
}

void PaintBox(IntroCanvas& c) {
    Channel(c, {{-0.7f, -0.15f}, {0.7f, -0.15f}});
    c.Shape([](P p) { return Sdf::Box(p, {0, 0.28f}, {0.3f, 0.3f}, 0.03f); }, kWood, 0.05f);
    c.Shape(
        [](P p) {
            return Plank(p, {-0.27f, 0.02f}, {0.27f, 0.55f}, 0.035f);
        },
        Color{kWood.r * 0.75f, kWood.g * 0.75f, kWood.b * 0.75f, 1});
    // Arrows: it falls when the sand below is gone.
    for (float x : {-0.45f, 0.45f})
        c.Shape(
            [x](P p) {
                return Polygon(p, {{x - 0.09f, 0.1f}, {x + 0.09f, 0.1f}, {x, -0.05f}});
            },
            Color{1, 1, 1, 0.9f});
}

void PaintBoard(IntroCanvas& c) {
    Channel(c, {{-0.6f, 0.7f}, {-0.6f, 0.35f}, {0.6f, -0.15f}, {0.6f, -0.7f}});
    c.Shape([](P p) { return Plank(p, {-0.75f, 0.12f}, {0.65f, -0.42f}, 0.06f); }, kWood, 0.03f);
    c.Ball({-0.45f, 0.28f}, 0.17f, kBlue);
}

// The iron ball has rolled down the channel into the basket at its end and plugs it; the
// ball the basket was for waits above.
void PaintIronBall(IntroCanvas& c) {
    Channel(c, {{-0.55f, 0.6f}, {0.4f, -0.3f}});
    c.Ball({0.4f, -0.47f}, 0.22f, kIron);
    // The basket's sides and floor; the pair is copied into the lambda whole, because the
    // browser build's compiler cannot capture structured bindings.
    for (std::pair<P, P> side : {std::pair<P, P>{{0.1f, -0.3f}, {0.1f, -0.75f}},
                                 {{0.7f, -0.3f}, {0.7f, -0.75f}},
                                 {{0.1f, -0.75f}, {0.7f, -0.75f}}})
        c.Shape([side](P p) { return Plank(p, side.first, side.second, 0.05f); }, kBlue, 0.03f);
    c.Ball({-0.5f, 0.55f}, 0.17f, kBlue);
}

void PaintTrapdoor(IntroCanvas& c) {
    Channel(c, {{-0.1f, 0.75f}, {-0.1f, -0.75f}});
    // The door hangs open from its hinge on the left.
    c.Shape([](P p) { return Plank(p, {-0.45f, 0.0f}, {0.0f, -0.42f}, 0.055f); }, kWood, 0.025f);
    c.Shape([](P p) { return Plank(p, {-0.9f, 0.0f}, {-0.5f, 0.0f}, 0.06f); }, kStone, 0.03f);
    c.Shape([](P p) { return Plank(p, {0.3f, 0.0f}, {0.9f, 0.0f}, 0.06f); }, kStone, 0.03f);
    c.Shape([](P p) { return Sdf::Circle(p, {-0.45f, 0.0f}, 0.09f); }, kIron, 0.03f);
    c.Ball({-0.1f, 0.38f}, 0.17f, kBlue);
}

void PaintBomb(IntroCanvas& c) {
    Channel(c, {{-0.7f, 0.6f}, {0, -0.1f}, {0.7f, 0.6f}});
    // The blast: rays round the bomb.
    for (int i = 0; i < 10; ++i) {
        const float t = i * 36.0f * engine::kDegToRad;
        const P a{0.4f * std::cos(t), -0.1f + 0.4f * std::sin(t)};
        const P b{0.62f * std::cos(t), -0.1f + 0.62f * std::sin(t)};
        c.Shape([a, b](P p) { return Sdf::Segment(p, a, b, 0.04f); }, Color{1, 0.6f, 0.1f, 0.9f});
    }
    c.Ball({0, -0.12f}, 0.26f, Color::FromBytes(40, 40, 44));
    c.Shape([](P p) { return Sdf::Segment(p, {0.12f, 0.12f}, {0.24f, 0.3f}, 0.035f); }, kWood);
    c.Shape([](P p) { return Sdf::Circle(p, {0.26f, 0.33f}, 0.06f); }, kRed);
}

// A strip of teeth under the way, a ball bursting where the channel's floor meets their
// points, a second ball waiting above. The channel stops on the strip: nothing digs through it.
void PaintSpike(IntroCanvas& c) {
    Channel(c, {{-0.5f, 0.75f}, {-0.5f, 0.11f}, {0.45f, 0.11f}});
    std::vector<P> teeth{{-0.85f, -0.3f}};
    for (int i = 0; i < 8; ++i) {
        const float x0 = -0.85f + i * 0.2f;
        teeth.push_back({x0 + 0.1f, -0.12f});
        teeth.push_back({x0 + 0.2f, -0.3f});
    }
    teeth.push_back({0.75f, -0.42f});
    for (int i = 7; i >= 0; --i) {
        const float x0 = -0.85f + i * 0.2f;
        teeth.push_back({x0 + 0.1f, -0.6f});
        teeth.push_back({x0, -0.42f});
    }
    c.Shape([&](P p) { return Polygon(p, teeth) - 0.03f; }, Color::FromBytes(28, 30, 36));
    c.Shape([&](P p) { return Polygon(p, teeth); }, Color::FromBytes(236, 240, 248), 0.03f);
    // The burst on the points: shreds flying up and out from the point of contact, none into
    // the teeth.
    const P pop{0.1f, 0.0f};
    for (int i = 0; i < 7; ++i) {
        const float t = (i * 30.0f) * 0.01745329f;
        const P a{pop.x + 0.1f * std::cos(t), pop.y + 0.1f * std::sin(t)};
        const P b{pop.x + 0.25f * std::cos(t), pop.y + 0.25f * std::sin(t)};
        c.Shape([a, b](P p) { return Sdf::Segment(p, a, b, 0.03f); }, kBlue);
    }
    c.Shape([pop](P p) { return Sdf::Circle(p, pop, 0.06f); }, kBlue);
    c.Ball({-0.5f, 0.58f}, 0.17f, Color::FromBytes(60, 190, 80));
}

// The two signs of a channel, drawn as the game's channel marks.
void Sign(IntroCanvas& c, P at, float r) {
    c.Shape([at, r](P p) { return Sdf::Circle(p, at, r); }, Color::FromBytes(28, 30, 36));
    c.Shape(
        [at, r](P p) {
            return Polygon(p, {{at.x, at.y + r * 0.7f},
                               {at.x + r * 0.5f, at.y},
                               {at.x, at.y - r * 0.7f},
                               {at.x - r * 0.5f, at.y}});
        },
        Color{1, 1, 1, 1});
}

// A ball on a switch; the gate of the same sign, across another ball's way, slides open.
void PaintSwitch(IntroCanvas& c) {
    const Color pink = Color::FromBytes(214, 72, 168);
    Channel(c, {{-0.55f, 0.75f}, {-0.55f, -0.2f}});
    Channel(c, {{0.45f, 0.75f}, {0.45f, -0.75f}});
    c.Shape(
        [](P p) {
            return Sdf::Circle(p, {-0.55f, -0.35f}, 0.22f);
        },
        Color::FromBytes(60, 64, 74));
    c.Shape([&](P p) { return Sdf::Circle(p, {-0.55f, -0.35f}, 0.15f); }, pink, 0.03f);
    c.Ball({-0.55f, -0.12f}, 0.17f, kBlue);
    // The gate: its bars drawn back into the post, an arrow the way they went.
    c.Shape(
        [](P p) {
            return Plank(p, {0.15f, -0.1f}, {0.85f, -0.1f}, 0.09f);
        },
        Color{pink.r, pink.g, pink.b, 0.3f});
    c.Shape([](P p) { return Plank(p, {0.72f, -0.1f}, {0.85f, -0.1f}, 0.09f); }, pink, 0.03f);
    c.Shape(
        [](P p) {
            return Polygon(p, {{0.5f, -0.1f}, {0.62f, 0.0f}, {0.62f, -0.2f}});
        },
        Color{1, 1, 1, 0.9f});
    Sign(c, {0.85f, -0.1f}, 0.12f);
    Sign(c, {-0.55f, -0.35f}, 0.1f);
    c.Ball({0.45f, 0.3f}, 0.17f, Color::FromBytes(245, 200, 40));
}

// A closed gate holding a ball, and the sign it waits for.
void PaintGate(IntroCanvas& c) {
    const Color pink = Color::FromBytes(214, 72, 168);
    Channel(c, {{0, 0.75f}, {0, -0.75f}});
    c.Shape(
        [](P p) {
            return Plank(p, {-0.6f, -0.1f}, {0.6f, -0.1f}, 0.11f);
        },
        Color::FromBytes(30, 30, 36));
    for (float y : {-0.02f, -0.18f})
        c.Shape([y](P p) { return Plank(p, {-0.6f, y}, {0.6f, y}, 0.025f); }, pink);
    for (int i = 0; i < 7; ++i) {
        const float x = -0.5f + i * 0.166f;
        c.Shape([x](P p) { return Sdf::Segment(p, {x, -0.02f}, {x, -0.18f}, 0.012f); }, pink);
    }
    Sign(c, {-0.6f, -0.1f}, 0.13f);
    c.Ball({0, 0.1f}, 0.17f, kBlue);
    Sign(c, {0.55f, 0.55f}, 0.16f);
}

const std::vector<IntroCard> kCards = {
    {ObstacleType::Star, "INTRO STAR", PaintStar},
    {ObstacleType::Wall, "INTRO WALL", PaintWall},
    {ObstacleType::Peg, "INTRO PEG", PaintPeg},
    {ObstacleType::Box, "INTRO BOX", PaintBox},
    {ObstacleType::Board, "INTRO BOARD", PaintBoard},
    {ObstacleType::IronBall, "INTRO IRON BALL", PaintIronBall},
    {ObstacleType::Trapdoor, "INTRO TRAPDOOR", PaintTrapdoor},
    {ObstacleType::Bomb, "INTRO BOMB", PaintBomb},
    {ObstacleType::Spike, "INTRO SPIKE", PaintSpike},
    {ObstacleType::Switch, "INTRO SWITCH", PaintSwitch},
    {ObstacleType::Gate, "INTRO GATE", PaintGate},
};

}  // namespace

IntroCanvas::IntroCanvas(int size) : size_(size), px_(static_cast<size_t>(size) * size * 4, 0) {
    // A rounded patch of sand, lighter towards the top.
    Shape(
        [](P p) {
            return Sdf::Box(p, {0, 0}, {0.98f, 0.98f}, 0.18f);
        },
        Color::FromBytes(236, 214, 160), 0.03f);
}

void IntroCanvas::Shape(const std::function<float(P)>& shape, Color color, float rim) {
    const float texel = 2.0f / size_;
    for (int row = 0; row < size_; ++row) {
        for (int col = 0; col < size_; ++col) {
            const P p{(col + 0.5f) * texel - 1, 1 - (row + 0.5f) * texel};
            const float d = shape(p);
            const float cover = std::clamp(0.5f - d / texel, 0.0f, 1.0f) * color.a;
            if (cover <= 0) continue;
            // The rim darkens the last `rim` inside the outline.
            const float shade = rim > 0 ? Lerp(0.7f, 1.0f, std::clamp(-d / rim, 0.0f, 1.0f)) : 1;
            unsigned char* o = &px_[(static_cast<size_t>(row) * size_ + col) * 4];
            const float src[3] = {color.r * shade, color.g * shade, color.b * shade};
            for (int k = 0; k < 3; ++k)
                o[k] = static_cast<unsigned char>(
                    std::lround(Lerp(o[k] / 255.0f, std::clamp(src[k], 0.0f, 1.0f), cover) * 255));
            o[3] = static_cast<unsigned char>(std::lround(Lerp(o[3] / 255.0f, 1.0f, cover) * 255));
        }
    }
}

void IntroCanvas::Ball(P center, float radius, Color color) {
    // Rings from the rim inwards, each a little lighter, then the highlight.
    const int rings = 8;
    for (int k = 0; k < rings; ++k) {
        const float t = static_cast<float>(k) / rings, r = radius * (1 - 0.8f * t);
        const P c{center.x - radius * 0.3f * t, center.y + radius * 0.3f * t};
        const float light = Lerp(0.65f, 1.15f, t);
        Shape([c, r](P p) { return Sdf::Circle(p, c, r); },
              Color{color.r * light, color.g * light, color.b * light, 1});
    }
    const P h{center.x - radius * 0.38f, center.y + radius * 0.38f};
    Shape([h, radius](P p) { return Sdf::Circle(p, h, radius * 0.18f); }, Color{1, 1, 1, 0.85f});
}

const std::vector<IntroCard>& IntroCards() {
    return kCards;
}

const IntroCard* IntroCardFor(ObstacleType type) {
    for (const IntroCard& card : kCards)
        if (card.type == type) return &card;
    return nullptr;
}

engine::TexturePtr IntroPicture(ObstacleType type) {
    static std::map<ObstacleType, engine::TexturePtr> cache;
    if (auto it = cache.find(type); it != cache.end()) return it->second;
    IntroCanvas canvas(kIntroPictureSize);
    if (const IntroCard* card = IntroCardFor(type)) card->paint(canvas);
    std::vector<unsigned char> px = canvas.pixels();
    auto tex = std::make_shared<engine::Texture>(kIntroPictureSize, kIntroPictureSize,
                                                 std::move(px), "intro_" + IntroSeenKey(type));
    tex->repeat = false;
    cache[type] = tex;
    return tex;
}

std::string IntroSeenKey(ObstacleType type) {
    return "introSeen_" + std::string(ObstacleTemplateName(type));
}

std::vector<ObstacleType> KindsToIntroduce(const LevelData& level,
                                           const engine::Preferences& prefs) {
    // In the table's order, not the level's: a kind that works through another (the gate
    // through its switch) is told after it.
    std::vector<ObstacleType> out;
    for (const IntroCard& card : kCards) {
        const bool used = std::any_of(level.obstacles.begin(), level.obstacles.end(),
                                      [&](const Obstacle& o) { return o.type == card.type; });
        if (used && prefs.GetInt(IntroSeenKey(card.type), 0) == 0) out.push_back(card.type);
    }
    return out;
}
