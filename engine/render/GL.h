#pragma once
// The OpenGL ES 3.0 entry points. On the desktop libepoxy resolves them from whichever GL
// library SDL opened; in the browser they are WebGL 2, linked in directly.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace engine {

// True when the current context is OpenGL ES 3.0 or newer.
inline bool ContextIsGLES3() {
#ifdef __EMSCRIPTEN__
    return true;  // a WebGL 2 context is asked for, and WebGL 2 is ES 3.0
#else
    return !epoxy_is_desktop_gl() && epoxy_gl_version() >= 30;
#endif
}

}  // namespace engine
