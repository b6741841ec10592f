/*
 * Gathers interface geometry into one vertex array and one index array, with commands marking
 * which stretch of indices is drawn with which texture and blend mode. Begin picks or opens the
 * current command and hands back a base index, after which AddVertex and AddTriangle fill it in.
 * JoinRuns rewrites indices and commands but leaves the vertices alone, which works because
 * indices are absolute in the shared array.
 */
#include "engine/render/UIDrawList.h"

#include <algorithm>

namespace engine {

void UIDrawList::Clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
}

uint32_t UIDrawList::Begin(const TexturePtr& texture, UIBlend blend) {
    const int end = static_cast<int>(indices_.size());
    const bool same = !commands_.empty() && commands_.back().texture == texture &&
                      commands_.back().blend == blend;
    // A Begin that no triangle follows leaves a command with a zero count behind; the loop in
    // JoinRuns skips such commands.
    if (!same) commands_.push_back(Command{texture, blend, end, 0});
    return static_cast<uint32_t>(vertices_.size());
}

void UIDrawList::AddVertex(Vec2 pos, Vec2 uv, Color c) {
    vertices_.push_back(UIVertex{pos, uv, Pack(c)});
}

void UIDrawList::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    if (commands_.empty()) commands_.push_back(Command{nullptr, UIBlend::Alpha, 0, 0});
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
    commands_.back().indexCount += 3;
}

void UIDrawList::AddQuad(const TexturePtr& texture, const Vec2 corners[4], const Vec2 uvs[4],
                         Color c, UIBlend blend) {
    const uint32_t base = Begin(texture, blend);
    for (int i = 0; i < 4; ++i) AddVertex(corners[i], uvs[i], c);
    AddTriangle(base, base + 1, base + 2);
    AddTriangle(base, base + 2, base + 3);
}

void UIDrawList::JoinRuns() {
    // Begin already merges neighbours of one look, so a join needs at least the pattern A, B, A.
    if (commands_.size() < 3) return;
    size_t used = 0;
    for (size_t c = 0; c < commands_.size(); ++c) {
        const Command& cmd = commands_[c];
        if (cmd.indexCount == 0) continue;
        const uint32_t* first = indices_.data() + cmd.firstIndex;
        float x0 = vertices_[first[0]].pos.x, x1 = x0;
        float y0 = vertices_[first[0]].pos.y, y1 = y0;
        for (int i = 1; i < cmd.indexCount; ++i) {
            const Vec2 p = vertices_[first[i]].pos;
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        size_t target = used;
        // Looks are compared before boxes: joining an overlapping run of the same look is fine,
        // since the indices go at its end and still draw later. With A at x 0..10, B at 20..30 and
        // A at 40..50, the second A passes B and joins the first; were it at 25..35, it would stop
        // at B and open a new run.
        for (size_t k = used; k-- > 0;) {
            const Joined& j = joined_[k];
            const Command& look = commands_[j.command];
            if (look.texture == cmd.texture && look.blend == cmd.blend) {
                target = k;
                break;
            }
            if (j.x0 <= x1 && x0 <= j.x1 && j.y0 <= y1 && y0 <= j.y1) break;
        }
        if (target == used) {
            if (used == joined_.size()) joined_.emplace_back();
            Joined& j = joined_[used++];
            j.command = c;
            j.x0 = x0, j.y0 = y0, j.x1 = x1, j.y1 = y1;
            j.indices.clear();
        } else {
            Joined& j = joined_[target];
            j.x0 = std::min(j.x0, x0), j.y0 = std::min(j.y0, y0);
            j.x1 = std::max(j.x1, x1), j.y1 = std::max(j.y1, y1);
        }
        joined_[target].indices.insert(joined_[target].indices.end(), first,
                                       first + cmd.indexCount);
    }
    std::vector<Command> commands;
    commands.reserve(used);
    // Only now may the old indices go: `first` pointed into them throughout the loop above.
    indices_.clear();
    for (size_t k = 0; k < used; ++k) {
        const Joined& j = joined_[k];
        Command cmd = commands_[j.command];
        cmd.firstIndex = static_cast<int>(indices_.size());
        cmd.indexCount = static_cast<int>(j.indices.size());
        indices_.insert(indices_.end(), j.indices.begin(), j.indices.end());
        commands.push_back(std::move(cmd));
    }
    commands_ = std::move(commands);
}

uint32_t UIDrawList::Pack(Color c) {
    auto byte = [](float v) {
        // Adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1 gives 255.5, cut to
        // 255.
        return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    return byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16 | byte(c.a) << 24;
}

}  // namespace engine
