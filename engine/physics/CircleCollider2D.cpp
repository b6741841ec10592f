#include <cmath>

#include "engine/physics/Physics.h"

namespace engine {

void CircleCollider2D::SetRadius(float r) {
    radius_ = r;
    MarkDirty();
}

void CircleCollider2D::SetOffset(Vec2 o) {
    offset_ = o;
    MarkDirty();
}

std::vector<Collider2D::Part> CircleCollider2D::LocalParts() const {
    Vec2 c;
    float r;
    SingleCircle(&c, &r);
    return {Part{{c}, r}};
}

bool CircleCollider2D::SingleCircle(Vec2* center, float* radius) const {
    // A radius that is not positive and finite gives a part that BuildFixtures drops.
    *center = offset_;
    *radius = radius_ > 0 && std::isfinite(radius_) ? radius_ : -1.0f;
    return true;
}

}  // namespace engine
