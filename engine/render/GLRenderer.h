#pragma once
// The OpenGL ES 3.0 backend (through libepoxy on the desktop, WebGL 2 in the browser). It draws
// into whatever GLES 3 context is current (engine/platform/Window makes one); the context must stay
// current and alive from Init until the renderer is destroyed.
//
// Each frame: clear to the main camera's background colour; the first MeshRenderer whose
// material is ShaderKind::Gradient fills the screen behind everything with its "_TopColor" to
// "_BottomColor"; the batchStatic renderers in a few merged buffers; other opaque meshes;
// transparent and additive meshes back to front; line ribbons; then the interface pass.
// Objects on the layer named "hidden", or outside the camera's cullingMask, are not drawn.
#include <memory>

#include "engine/render/Render.h"

namespace engine {

// Init returns false (and logs why) when no GLES 3 context is current. Frames are drawn
// with `samples`-fold multisampling (0 or 1: none) unless the window's framebuffer is
// multisampled already.
std::unique_ptr<Renderer> CreateGLRenderer(int samples = 4);

}  // namespace engine
