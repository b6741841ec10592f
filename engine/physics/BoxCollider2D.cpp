/*
 * Turns size and offset into one four-corner polygon part, so a negative size acts as positive;
 * setters rebuild existing fixtures through MarkDirty.
 */
#include <cmath>

#include "engine/physics/Physics.h"

namespace engine {

void BoxCollider2D::SetSize(Vec2 s) {
    size_ = s;
    MarkDirty();
}

void BoxCollider2D::SetOffset(Vec2 o) {
    offset_ = o;
    MarkDirty();
}

std::vector<Collider2D::Part> BoxCollider2D::LocalParts() const {
    const float hx = std::fabs(size_.x) * 0.5f, hy = std::fabs(size_.y) * 0.5f;
    const Vec2 o = offset_;
    return {Part{{o + Vec2{-hx, -hy}, o + Vec2{hx, -hy}, o + Vec2{hx, hy}, o + Vec2{-hx, hy}}, 0}};
}

}  // namespace engine
