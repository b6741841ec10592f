#pragma once
// The GLSL ES 3.00 programs of the GLES 3 backend, one per shader family, and the uniforms
// they share. Internal to the backend; needs a current context.
#include <array>

#include "engine/render/GL.h"
#include "engine/render/Render.h"

namespace engine::gl {

// Instances drawn by one call: a run of equal meshes with equal materials (dots, pegs, stars).
constexpr int kMaxInstances = 32;

enum class Uniform {
    ViewProj,    // mat4: projection * view
    Models,      // mat4[kMaxInstances]: object to world, one per instance
    Color,       // vec4: "_Color"
    Emission,    // vec3: "_EmissionColor"
    ST,          // vec4: "_MainTex" tiling (xy) and offset (zw)
    Tex,         // sampler2D on unit 0
    LightColor,  // vec3: light colour times intensity
    ToLight,     // vec3: unit vector toward the directional light
    CamPos,      // vec3: camera position in world units
    WallDepth,   // float: z of the far edge of the sand's side wall
    Flat,        // float: 1 draws side walls without lighting (reduced quality)
    Screen,      // vec2: screen size in pixels (interface pass)
    Count
};

enum class Program { Lit, SandFace, SandWall, Sphere, Unlit, UI, Count };

class ShaderProgram {
  public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Compiles and links; logs the compiler's message and returns false on failure.
    bool Build(const char* vertexSrc, const char* fragmentSrc, const char* name);
    bool valid() const { return id_ != 0; }
    void Use() const { glUseProgram(id_); }
    GLint loc(Uniform u) const { return locs_[static_cast<int>(u)]; }
    // Frame number whose shared uniforms (light, camera) this program already holds.
    unsigned frameStamp = 0;

  private:
    GLuint id_ = 0;
    std::array<GLint, static_cast<int>(Uniform::Count)> locs_{};
};

// Builds every program, and into `white` the 3D ones again for vertices without colours (all
// white); false if any failed (each failure is logged).
bool BuildPrograms(std::array<ShaderProgram, static_cast<int>(Program::Count)>& out,
                   std::array<ShaderProgram, static_cast<int>(Program::Count)>& white);

// The program that draws a material of this family.
Program ProgramFor(ShaderKind kind);

}  // namespace engine::gl
