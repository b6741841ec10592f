#pragma once
// Geometry of the interface pass: textured, coloured triangles in screen pixels (y up, origin
// at the bottom-left), drawn in the order they were added, over the 3D frame, without depth.
// Consecutive triangles with the same texture and blend mode share one draw call, and
// JoinRuns lets a later run join an earlier one of its look when nothing drawn in between
// overlaps it (a row of buttons, each a background under an icon, becomes two draws).
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Render.h"

namespace engine {

enum class UIBlend { Alpha, Additive };

struct UIVertex {
    Vec2 pos;       // screen pixels, y up
    Vec2 uv;        // (0, 0) is the texture's bottom-left
    uint32_t rgba;  // packed 8-bit channels, red in the lowest byte
};

class UIDrawList {
  public:
    struct Command {
        TexturePtr texture;  // null draws the colour alone
        UIBlend blend = UIBlend::Alpha;
        int firstIndex = 0;
        int indexCount = 0;
    };

    void Clear();
    // Opens a run of triangles with this texture; the vertex index of the first vertex added
    // next is returned so that AddTriangle can refer to it.
    uint32_t Begin(const TexturePtr& texture, UIBlend blend = UIBlend::Alpha);
    void AddVertex(Vec2 pos, Vec2 uv, Color c);
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    // A quad with corners in order bottom-left, bottom-right, top-right, top-left.
    void AddQuad(const TexturePtr& texture, const Vec2 corners[4], const Vec2 uvs[4], Color c,
                 UIBlend blend = UIBlend::Alpha);

    // Moves each run of triangles into the nearest earlier run with the same texture and
    // blend mode, provided no run between the two overlaps it on screen (by bounding boxes,
    // edges touching counting as overlap). Whatever overlaps keeps its order, so the pixels
    // are those of drawing the runs as added.
    void JoinRuns();

    const std::vector<UIVertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<Command>& commands() const { return commands_; }
    bool empty() const { return indices_.empty(); }

    static uint32_t Pack(Color c);

  private:
    struct Joined {
        size_t command;  // the first command of the joined run, which gives its look
        float x0, y0, x1, y1;
        std::vector<uint32_t> indices;
    };
    std::vector<UIVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Command> commands_;
    std::vector<Joined> joined_;  // JoinRuns' scratch, kept for its storage
};

}  // namespace engine
