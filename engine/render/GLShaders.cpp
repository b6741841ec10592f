#include "engine/render/GLShaders.h"

#include <string>

#include "engine/core/Log.h"

namespace engine::gl {
namespace {

const char* kUniformNames[] = {"uViewProj", "uModels",    "uColor",      "uEmission",
                               "uST",       "uTex",       "uLightColor", "uToLight",
                               "uCamPos",   "uWallDepth", "uFlat",       "uScreen"};
static_assert(sizeof(kUniformNames) / sizeof(kUniformNames[0]) ==
              static_cast<size_t>(Uniform::Count));

// Normals go through the cofactor matrix of the model's 3x3 part: the inverse transpose up to a
// positive factor (the sign of the determinant is restored), which the fragment stage's
// normalize removes. It keeps normals right under the non-uniform scales of boards and boxes.
const char* kMeshVS = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uModels[32];
uniform vec4 uST;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV;
#if VERTEX_COLOUR
out vec4 vColor;
#endif
void main() {
    mat4 model = uModels[gl_InstanceID];
    vec4 world = model * vec4(aPos, 1.0);
    mat3 m = mat3(model);
    mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    vWorldPos = world.xyz;
    vNormal = cof * aNormal * sign(dot(m[0], cof[0]));
    vUV = aUV * uST.xy + uST.zw;
#if VERTEX_COLOUR
    vColor = aColor;
#endif
    gl_Position = uViewProj * world;
}
)";

// Every 3D program is built twice: with the vertices' colours, and for vertices that are all
// white without them (one input less for the driver to set up per triangle; the product is
// the same, as multiplying by 1.0 is exact).
//
// Shared by every 3D fragment shader. The ambient term is a soft sky/ground fill, slightly
// tinted by the theme's light so that a warm theme warms the shadows too.
const char* kFragHeader = R"(#version 300 es
precision highp float;
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
#if VERTEX_COLOUR
in vec4 vColor;
#else
const vec4 vColor = vec4(1.0);
#endif
uniform sampler2D uTex;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uLightColor;
uniform vec3 uToLight;
uniform vec3 uCamPos;
uniform float uWallDepth;
uniform float uFlat;
out vec4 fragColor;
vec3 Ambient(vec3 n) {
    vec3 sky = vec3(0.60, 0.62, 0.68);
    vec3 ground = vec3(0.40, 0.38, 0.42);
    return mix(ground, sky, n.y * 0.5 + 0.5) * mix(vec3(1.0), uLightColor, 0.35);
}
)";

const char* kLitFS = R"(
void main() {
    vec4 base = texture(uTex, vUV) * uColor * vColor;
    vec3 n = normalize(vNormal);
    float diff = max(dot(n, uToLight), 0.0);
    vec3 v = normalize(uCamPos - vWorldPos);
    float specular = pow(max(dot(n, normalize(uToLight + v)), 0.0), 24.0) * 0.10;
    vec3 c = base.rgb * (Ambient(n) * 0.85 + uLightColor * diff * 0.55) + specular * uLightColor;
    fragColor = vec4(c + uEmission, base.a);
}
)";

// The face of the sand: mostly its texture, lit just enough to take the theme's light.
const char* kSandFaceFS = R"(
void main() {
    vec4 base = texture(uTex, vUV) * uColor * vColor;
    float diff = max(dot(normalize(vNormal), uToLight), 0.0);
    vec3 light = mix(vec3(1.0), uLightColor, 0.6) * (0.80 + 0.22 * diff);
    fragColor = vec4(base.rgb * light + uEmission, base.a);
}
)";

// Side walls store, as their normal, the direction toward one fixed point above and behind the
// field. The wall's own facing comes from the screen-space derivatives of its position, so a
// channel's floor (facing up, toward the point) is lit and its ceiling is in shade; the wall
// also darkens with depth, which reads as the inside of the sand.
const char* kSandWallFS = R"(
void main() {
    vec4 base = texture(uTex, vUV) * uColor * vColor;
    float depth = clamp(vWorldPos.z / max(uWallDepth, 0.001), 0.0, 1.0);
    float shade;
    if (uFlat > 0.5) {
        shade = mix(0.80, 0.55, depth);
    } else {
        vec3 toPoint = normalize(vNormal);
        vec3 facing = normalize(cross(dFdx(vWorldPos), dFdy(vWorldPos)));
        if (dot(facing, uCamPos - vWorldPos) < 0.0) facing = -facing;
        float diff = max(dot(facing, toPoint), 0.0);
        shade = (0.42 + 0.70 * diff) * mix(1.0, 0.50, depth * depth);
    }
    vec3 light = mix(vec3(1.0), uLightColor, 0.5);
    fragColor = vec4(base.rgb * shade * light + uEmission, base.a);
}
)";

// A glossy ball. The shine comes from a key light fixed in world space, so it stays at the
// upper left however the body turns; a rim light lifts the silhouette off the sand.
const char* kSphereFS = R"(
void main() {
    vec3 base = (texture(uTex, vUV) * uColor * vColor).rgb;
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uCamPos - vWorldPos);
    float wrap = dot(n, uToLight) * 0.5 + 0.5;
    vec3 key = normalize(vec3(-0.45, 0.65, -0.62));
    float ndh = max(dot(n, normalize(key + v)), 0.0);
    float specular = pow(ndh, 90.0) * 0.85 + pow(ndh, 14.0) * 0.10;
    float rim = pow(1.0 - max(dot(n, v), 0.0), 2.5);
    float under = smoothstep(0.2, -0.9, n.y) * 0.25;
    vec3 c = base * (0.32 + 0.78 * wrap * wrap * uLightColor) * (1.0 - under);
    c += rim * 0.28 * mix(base, vec3(1.0), 0.5) + specular * vec3(1.0);
    fragColor = vec4(c + uEmission, uColor.a);
}
)";

const char* kUnlitFS = R"(
void main() {
    vec4 c = texture(uTex, vUV) * uColor * vColor;
    fragColor = vec4(c.rgb + uEmission, c.a);
}
)";

const char* kUIVS = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Dithered by a fraction of one 8-bit step so that wide gradients do not band.
const char* kUIFS = R"(#version 300 es
precision mediump float;
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTex, vUV) * vColor;
    float noise = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    fragColor = vec4(c.rgb + (noise - 0.5) / 255.0, c.a);
}
)";

GLuint Compile(GLenum type, const std::string& src, const char* name) {
    GLuint s = glCreateShader(type);
    const char* text = src.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char msg[1024] = {};
        glGetShaderInfoLog(s, sizeof(msg), nullptr, msg);
        Log::ErrorParts("shader ", name, " does not compile: ", msg);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    if (id_) glDeleteProgram(id_);
}

bool ShaderProgram::Build(const char* vertexSrc, const char* fragmentSrc, const char* name) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSrc, name);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSrc, name);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char msg[1024] = {};
        glGetProgramInfoLog(p, sizeof(msg), nullptr, msg);
        Log::ErrorParts("shader ", name, " does not link: ", msg);
        glDeleteProgram(p);
        return false;
    }
    id_ = p;
    for (int i = 0; i < static_cast<int>(Uniform::Count); ++i)
        locs_[i] = glGetUniformLocation(p, kUniformNames[i]);
    glUseProgram(p);
    if (loc(Uniform::Tex) >= 0) glUniform1i(loc(Uniform::Tex), 0);
    return true;
}

namespace {

// The source with "#define VERTEX_COLOUR n" after its #version line.
std::string WithVertexColour(const std::string& src, bool colour) {
    const size_t line = src.find('\n') + 1;
    return src.substr(0, line) + "#define VERTEX_COLOUR " + (colour ? "1" : "0") + "\n" +
           src.substr(line);
}

}  // namespace

bool BuildPrograms(std::array<ShaderProgram, static_cast<int>(Program::Count)>& out,
                   std::array<ShaderProgram, static_cast<int>(Program::Count)>& white) {
    const std::string header = kFragHeader;
    struct Source {
        Program program;
        const char* vs;
        std::string fs;
        const char* name;
    };
    const Source sources[] = {
        {Program::Lit, kMeshVS, header + kLitFS, "Lit"},
        {Program::SandFace, kMeshVS, header + kSandFaceFS, "SandFace"},
        {Program::SandWall, kMeshVS, header + kSandWallFS, "SandWall"},
        {Program::Sphere, kMeshVS, header + kSphereFS, "Sphere"},
        {Program::Unlit, kMeshVS, header + kUnlitFS, "Unlit"},
        {Program::UI, kUIVS, kUIFS, "UI"},
    };
    bool ok = true;
    for (const Source& s : sources) {
        const int i = static_cast<int>(s.program);
        if (s.program == Program::UI) {
            ok = out[i].Build(s.vs, s.fs.c_str(), s.name) && ok;
            continue;
        }
        ok = out[i].Build(WithVertexColour(s.vs, true).c_str(),
                          WithVertexColour(s.fs, true).c_str(), s.name) &&
             ok;
        ok = white[i].Build(WithVertexColour(s.vs, false).c_str(),
                            WithVertexColour(s.fs, false).c_str(), s.name) &&
             ok;
    }
    return ok;
}

Program ProgramFor(ShaderKind kind) {
    switch (kind) {
        case ShaderKind::Lit:
            return Program::Lit;
        case ShaderKind::SandFace:
            return Program::SandFace;
        case ShaderKind::SandWall:
            return Program::SandWall;
        case ShaderKind::Sphere:
            return Program::Sphere;
        case ShaderKind::Unlit:
        case ShaderKind::Additive:
        case ShaderKind::Gradient:
            return Program::Unlit;
    }
    return Program::Lit;
}

}  // namespace engine::gl
