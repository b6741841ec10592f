/*
 * Spends a tint request on the next update, even without a material, and clones again only after a
 * swap.
 */
#include "support/ChangeColor.h"

void ChangeColor::Update() {
    if (!_isUpdateColor) return;
    _isUpdateColor = false;
    auto* r = gameObject()->GetComponent<engine::MeshRenderer>();
    if (!r || !r->material()) return;
    if (r->material() != own_) {
        own_ = r->material()->Clone();
        r->SetMaterial(own_);
    }
    own_->SetColor("_TintColor", engine::Color{0, 1, 0, 1});
}
