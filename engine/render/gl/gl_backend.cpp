#include "engine/render/gl/gl_backend.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
// (after gl3.h, which it builds on)
#include <GLES2/gl2ext.h>
#else
#include <epoxy/gl.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"
#include "engine/render/gl/gl_present.h"
#include "engine/render/gl/gl_shaders.h"

namespace engine::render {
namespace {

constexpr GLuint kInstanceLocation = 5;
// Anisotropic filtering keeps road markings sharp at grazing angles; software renderers pay
// dearly for it, so it is set per renderer (see GlBackend).
float kMaxAnisotropy = 1.0f;

#ifdef __EMSCRIPTEN__
// WebGL 2 speaks GLSL ES 3.00. It has no `noperspective`; the only shader using it (the sky)
// has w = 1 at every vertex, where perspective-correct interpolation is the same.
std::string ShaderText(const char* source, const std::string& defines) {
  std::string text = std::string("#version 300 es\nprecision highp float;\n") + defines + source;
  const std::string_view qualifier = "noperspective ";
  for (std::size_t at = text.find(qualifier); at != std::string::npos; at = text.find(qualifier))
    text.erase(at, qualifier.size());
  return text;
}
// WebGL has the extension under another name, and a browser's software renderer is the kind
// that pays dearly for it.
bool HasAnisotropicFiltering() {
  return false;
}
bool SoftwareRenderer() {
  return false;
}
void ClearDepthTo(float depth) {
  glClearDepthf(depth);
}
#else
std::string ShaderText(const char* source, const std::string& defines) {
  return std::string("#version 330 core\n") + defines + source;
}
bool HasAnisotropicFiltering() {
  return epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic");
}
// A renderer that draws on the CPU, with threads of its own.
bool SoftwareRenderer() {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string_view renderer = name ? name : "";
  return renderer.find("llvmpipe") != std::string_view::npos ||
         renderer.find("softpipe") != std::string_view::npos;
}
#endif

#ifndef __EMSCRIPTEN__
void ClearDepthTo(float depth) {
  glClearDepth(static_cast<double>(depth));
}
#endif

GLuint Compile(GLenum type, const char* source, const std::string& defines, const char* name) {
  const std::string full = ShaderText(source, defines);
  const char* text = full.c_str();
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char info[2048];
    glGetShaderInfoLog(shader, sizeof info, nullptr, info);
    throw std::runtime_error(std::string("shader ") + name + " failed to compile: " + info);
  }
  return shader;
}

// Looks names up without building a string for each (uniforms are set every frame).
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const {
    return std::hash<std::string_view>{}(name);
  }
};

struct Program {
  GLuint id = 0;
  std::unordered_map<std::string, GLint, NameHash, std::equal_to<>> locations;
  // Uniforms live in the program: the pass whose globals it holds and the material whose
  // values it holds in that pass.
  std::uint64_t globalsPass = 0;
  const Material* material = nullptr;

  void Build(const char* vertex, const char* fragment, const char* name,
             const std::string& defines = {}) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, defines, name);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, defines, name);
    id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    glLinkProgram(id);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
      char info[2048];
      glGetProgramInfoLog(id, sizeof info, nullptr, info);
      throw std::runtime_error(std::string("shader ") + name + " failed to link: " + info);
    }
  }
  GLint At(const char* uniform) {
    auto it = locations.find(std::string_view(uniform));
    if (it != locations.end()) return it->second;
    const GLint loc = glGetUniformLocation(id, uniform);
    locations.emplace(uniform, loc);
    return loc;
  }
  void Set(const char* u, int v) { glUniform1i(At(u), v); }
  void Set(const char* u, float v) { glUniform1f(At(u), v); }
  void Set(const char* u, const glm::vec2& v) { glUniform2fv(At(u), 1, glm::value_ptr(v)); }
  void Set(const char* u, const glm::vec3& v) { glUniform3fv(At(u), 1, glm::value_ptr(v)); }
  void Set(const char* u, const glm::vec4& v) { glUniform4fv(At(u), 1, glm::value_ptr(v)); }
  void Set(const char* u, const glm::mat4& v) {
    glUniformMatrix4fv(At(u), 1, GL_FALSE, glm::value_ptr(v));
  }
};

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  std::uint64_t version = 0;
  GLsizei indexCount = 0;
  std::int64_t lastUsed = 0;
  // Every vertex is white (no colour channel counts as white); the three vertices of every
  // triangle have the same normal.
  bool white = true, flatNormals = true;
};

struct GpuTexture {
  GLuint texture = 0;
  GLuint fbo = 0;
  GLuint depth = 0;
  // A render target's pixels copied by the CPU for sampling (software renderers, see
  // GlBackend::Impl::CopyTargets), valid while `copied` is the frame it was last drawn.
  GLuint copy = 0;
  // With a present thread: the other of two buffers a render target is drawn into in turn
  // (the frame before's picture may still be shown from the one not drawn into).
  GLuint spareTexture = 0, spareFbo = 0, spareDepth = 0;
  std::int64_t drawn = 0, copied = -1;
  // Every texel's alpha is 1 (the texture's own texels; the copy's for a render target).
  bool opaque = false, copyOpaque = false;
  std::uint64_t version = 0;
  int width = 0, height = 0;
  std::int64_t lastUsed = 0;
};

// What a mesh shader variant is compiled for.
struct MeshVariant {
  bool vignette = false;
  int shader = 0;  // 0 unlit, 1 lit, 2 text, 3 lit per vertex
  bool texture = false;
  int emission = 0;  // 0 none, 1 constant, 2 from the emission map
  int fog = 0;       // 0 none, 1 blend to the fog colour by height, 2 fade out (additive),
                     // 3 blend to the fog colour by screen height
  bool lut = false;
  bool vertexColor = true;  // false: every vertex of the mesh is white
  bool flatNormal = false;  // lit per pixel, one normal per triangle
  bool frontOnly = false;   // lit per pixel, back faces culled

  static constexpr int kCount = 2 * 4 * 2 * 3 * 4 * 2 * 8;
  int Index() const {
    return (((((static_cast<int>(vignette) * 4 + shader) * 2 + static_cast<int>(texture)) * 3 +
              emission) *
                 4 +
             fog) *
                2 +
            static_cast<int>(lut)) *
               8 +
           static_cast<int>(vertexColor) * 4 + static_cast<int>(flatNormal) * 2 +
           static_cast<int>(frontOnly);
  }
  std::string Defines() const {
    return "#define SHADER " + std::to_string(shader) + "\n#define HAS_TEXTURE " +
           std::to_string(static_cast<int>(texture)) + "\n#define HAS_EMISSION " +
           std::to_string(emission) + "\n#define FOG_MODE " + std::to_string(fog) +
           "\n#define LUT " + std::to_string(static_cast<int>(lut)) + "\n#define VERTEX_COLOR " +
           std::to_string(static_cast<int>(vertexColor)) + "\n#define FLAT_NORMAL " +
           std::to_string(static_cast<int>(flatNormal)) + "\n#define NORMAL_INTERP " +
           (flatNormal ? "flat" : "") + "\n#define FRONT_ONLY " +
           std::to_string(static_cast<int>(frontOnly)) + "\n";
  }
};

// GL state the material draws set, cached so unchanged state is not set again (-1: unknown).
struct DrawState {
  int cull = -1, depthTest = -1, depthWrite = -1, blend = -1;
  std::array<GLuint, 3> textures{};
  bool texturesKnown = false;
};

struct Vertex {
  float position[3];
  float normal[3];
  float uv[2];
  float color[4];
  float uv4[4];
};

}  // namespace

struct GlBackend::Impl {
  std::array<std::unique_ptr<Program>, MeshVariant::kCount> meshVariants;
  std::array<Program, 2> sky;      // without and with colour grading
  std::array<Program, 2> overlay;  // shapes and images, text
  Program lines;
  DrawState state;
  std::uint64_t passIndex = 0;
  bool lutOn = false;
  // The pass's fog: 0 none (no fog length), 1 by height, 3 by screen height.
  int fogMode = 0;
  // Fog begins at this distance from the camera: what lies wholly nearer is drawn without it.
  float fogNear = 0.0f;
  GLuint instanceBuffer = 0;
  // The overlay as this context draws it (the present thread draws its own copies).
  gl::OverlayDrawer overlayDrawer;
  gl::OverlayCopy overlayCopy;
  GLuint linesVao = 0, linesVbo = 0;
  GLuint emptyVao = 0;
  GLuint white = 0, black = 0;
  float maxAnisotropy = 0.0f;
  bool copyTargets = false;
  std::vector<std::uint8_t> targetPixels;
  // Screen rectangles (x, y, width, height) that an opaque overlay quad paints over.
  std::vector<std::array<GLint, 4>> covers;
  std::unordered_map<std::uint64_t, GpuMesh> meshes;
  std::unordered_map<std::uint64_t, GpuTexture> textures;
  std::int64_t frameIndex = 0;
  std::vector<glm::mat4> instances;
  std::vector<Vertex> scratch;
  std::vector<float> lineScratch;
  Stats* stats = nullptr;
  // With a present thread: it draws each frame's overlay and swaps.
  std::unique_ptr<gl::PresentThread> presenter;

  Impl() {
    for (int lut = 0; lut < 2; ++lut) {
      sky[static_cast<std::size_t>(lut)].Build(
          gl::kSkyVertex, gl::kSkyFragment, "sky",
          "#define FOG_MODE 0\n#define LUT " + std::to_string(lut) + "\n");
    }
    overlay[0].Build(gl::kOverlayVertex, gl::kOverlayFragment, "overlay", "#define TEXT 0\n");
    overlay[1].Build(gl::kOverlayVertex, gl::kOverlayFragment, "overlay", "#define TEXT 1\n");
    lines.Build(gl::kLineVertex, gl::kLineFragment, "lines");
    glGenBuffers(1, &instanceBuffer);
    glGenVertexArrays(1, &emptyVao);

    overlayDrawer.Create();

    glGenVertexArrays(1, &linesVao);
    glGenBuffers(1, &linesVbo);
    glBindVertexArray(linesVao);
    glBindBuffer(GL_ARRAY_BUFFER, linesVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);

    copyTargets = SoftwareRenderer();
    white = SolidTexture(0xFFFFFFFFu);
    black = SolidTexture(0xFF000000u);
    if (HasAnisotropicFiltering()) {
      glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy);
      maxAnisotropy = std::min(maxAnisotropy, kMaxAnisotropy);
    }
  }

  ~Impl() {
    presenter.reset();
    for (auto& [id, m] : meshes) Free(m);
    for (auto& [id, t] : textures) Free(t);
    glDeleteBuffers(1, &instanceBuffer);
    overlayDrawer.Destroy();
    glDeleteBuffers(1, &linesVbo);
    const GLuint vaos[] = {linesVao, emptyVao};
    glDeleteVertexArrays(2, vaos);
    const GLuint tex[] = {white, black};
    glDeleteTextures(2, tex);
    for (auto& p : meshVariants) {
      if (p) glDeleteProgram(p->id);
    }
    for (Program* p : {&sky[0], &sky[1], &overlay[0], &overlay[1], &lines}) glDeleteProgram(p->id);
  }

  static GLuint SolidTexture(std::uint32_t abgr) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &abgr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return t;
  }

  static void Free(GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }
  static void Free(GpuTexture& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    if (t.copy) glDeleteTextures(1, &t.copy);
    if (t.spareFbo) glDeleteFramebuffers(1, &t.spareFbo);
    if (t.spareDepth) glDeleteRenderbuffers(1, &t.spareDepth);
    if (t.spareTexture) glDeleteTextures(1, &t.spareTexture);
    glDeleteTextures(1, &t.texture);
  }

  // Drops GPU copies of meshes and textures unused for a while (their owners are gone or
  // hidden; a hidden one is uploaded again when it shows).
  void Evict() {
    constexpr std::int64_t kUnused = 600;
    for (auto it = meshes.begin(); it != meshes.end();) {
      if (frameIndex - it->second.lastUsed > kUnused) {
        Free(it->second);
        it = meshes.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = textures.begin(); it != textures.end();) {
      if (frameIndex - it->second.lastUsed > kUnused) {
        Free(it->second);
        it = textures.erase(it);
      } else {
        ++it;
      }
    }
  }

  GpuMesh& Upload(const Mesh& m) {
    GpuMesh& g = meshes[m.Id()];
    g.lastUsed = frameIndex;
    if (g.version == m.Version() && g.vao != 0) return g;
    if (g.vao == 0) {
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ibo);
      glBindVertexArray(g.vao);
      glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
      const GLsizei stride = sizeof(Vertex);
      auto attrib = [&](GLuint loc, GLint n, std::size_t offset) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
      };
      attrib(0, 3, offsetof(Vertex, position));
      attrib(1, 3, offsetof(Vertex, normal));
      attrib(2, 2, offsetof(Vertex, uv));
      attrib(3, 4, offsetof(Vertex, color));
      attrib(4, 4, offsetof(Vertex, uv4));
      glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
      for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(kInstanceLocation + i);
        glVertexAttribPointer(kInstanceLocation + i, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                              reinterpret_cast<void*>(i * sizeof(glm::vec4)));
        glVertexAttribDivisor(kInstanceLocation + i, 1);
      }
    } else {
      glBindVertexArray(g.vao);
    }
    scratch.resize(m.positions.size());
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
      Vertex& v = scratch[i];
      const glm::vec3 n = i < m.normals.size() ? m.normals[i] : glm::vec3(0, 1, 0);
      const glm::vec2 uv = i < m.uvs.size() ? m.uvs[i] : glm::vec2(0);
      const glm::vec4 c = i < m.colors.size() ? m.colors[i] : glm::vec4(1);
      const glm::vec4 u4 = i < m.uv4.size() ? m.uv4[i] : glm::vec4(0);
      std::copy_n(glm::value_ptr(m.positions[i]), 3, v.position);
      std::copy_n(glm::value_ptr(n), 3, v.normal);
      std::copy_n(glm::value_ptr(uv), 2, v.uv);
      std::copy_n(glm::value_ptr(c), 4, v.color);
      std::copy_n(glm::value_ptr(u4), 4, v.uv4);
    }
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch.size() * sizeof(Vertex)),
                 scratch.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint32_t)),
                 m.indices.data(), GL_STATIC_DRAW);
    g.indexCount = static_cast<GLsizei>(m.indices.size());
    g.white = std::all_of(m.colors.begin(), m.colors.end(),
                          [](const glm::vec4& c) { return c == glm::vec4(1.0f); });
    g.flatNormals = true;
    for (std::size_t i = 0; i + 2 < m.indices.size() && !m.normals.empty() && g.flatNormals;
         i += 3) {
      const glm::vec3& n = m.normals[m.indices[i]];
      g.flatNormals = n == m.normals[m.indices[i + 1]] && n == m.normals[m.indices[i + 2]];
    }
    g.version = m.Version();
    return g;
  }

  GpuTexture& Upload(const Texture& t) {
    GpuTexture& g = textures[t.Id()];
    g.lastUsed = frameIndex;
    if (g.texture != 0 && (t.IsRenderTarget() || g.version == t.Version())) return g;
    if (g.texture == 0) glGenTextures(1, &g.texture);
    state.texturesKnown = false;  // the upload binds on the active unit
    glBindTexture(GL_TEXTURE_2D, g.texture);
    const bool mips = t.filter == TextureFilter::Trilinear && !t.IsRenderTarget();
    if (t.IsRenderTarget()) {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.Width(), t.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   nullptr);
      glGenFramebuffers(1, &g.fbo);
      glGenRenderbuffers(1, &g.depth);
      glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, t.Width(), t.Height());
      glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.texture, 0);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth);
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        log::Error("Render texture {}x{} is not usable", t.Width(), t.Height());
      }
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
    } else {
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      if (t.Format() == TextureFormat::R8) {
#ifdef __EMSCRIPTEN__
        // WebGL 2 has no texture swizzle: the grey value goes to red, green and blue here.
        std::vector<std::uint8_t> rgba(t.Pixels().size() * 4, 255);
        for (std::size_t i = 0; i < t.Pixels().size(); ++i)
          rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = t.Pixels()[i];
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.Width(), t.Height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, rgba.data());
#else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, t.Width(), t.Height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     t.Pixels().data());
        const GLint swizzle[] = {GL_RED, GL_RED, GL_RED, GL_ONE};
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
#endif
      } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.Width(), t.Height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, t.Pixels().data());
      }
      glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
      if (mips) glGenerateMipmap(GL_TEXTURE_2D);
#ifndef __EMSCRIPTEN__
      if (mips && copyTargets) SettleMips(g, t);
#endif
    }
    SetSampling(t, mips);
    g.opaque = !t.IsRenderTarget() && OpaqueTexels(t);
    g.version = t.Version();
    g.width = t.Width();
    g.height = t.Height();
    return g;
  }

#ifndef __EMSCRIPTEN__
  // A software renderer makes the mip levels by drawing into the texture, and a draw that
  // samples a texture some queued drawing wrote waits for all queued drawing: the first
  // seconds of a scene stalled on its new textures for tens of milliseconds a frame. The levels
  // it made are read back once and given to a fresh texture as plain uploads (the same texels),
  // which no drawing writes. Leaves the fresh texture bound.
  void SettleMips(GpuTexture& g, const Texture& t) {
    const bool grey = t.Format() == TextureFormat::R8;
    const GLenum format = grey ? GL_RED : GL_RGBA;
    const GLint internal = grey ? GL_R8 : GL_RGBA8;
    const std::size_t channels = grey ? 1 : 4;
    GLuint fresh = 0;
    glGenTextures(1, &fresh);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int w = t.Width(), h = t.Height();
    for (GLint level = 0;; ++level) {
      targetPixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * channels);
      glBindTexture(GL_TEXTURE_2D, g.texture);
      glGetTexImage(GL_TEXTURE_2D, level, format, GL_UNSIGNED_BYTE, targetPixels.data());
      glBindTexture(GL_TEXTURE_2D, fresh);
      glTexImage2D(GL_TEXTURE_2D, level, internal, w, h, 0, format, GL_UNSIGNED_BYTE,
                   targetPixels.data());
      if (w == 1 && h == 1) break;
      w = std::max(w / 2, 1);
      h = std::max(h / 2, 1);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (grey) {
      const GLint swizzle[] = {GL_RED, GL_RED, GL_RED, GL_ONE};
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
    }
    glDeleteTextures(1, &g.texture);
    g.texture = fresh;
  }
#endif

  static bool OpaqueTexels(const Texture& t) {
    if (t.Format() == TextureFormat::R8) return true;  // its alpha reads as one
    const auto& p = t.Pixels();
    for (std::size_t i = 3; i < p.size(); i += 4) {
      if (p[i] != 255) return false;
    }
    return true;
  }

  // The filter and wrap of the texture bound on the active unit.
  void SetSampling(const Texture& t, bool mips) const {
    const GLint mag = t.filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
    const GLint min = mips ? GL_LINEAR_MIPMAP_LINEAR : mag;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    const GLint wrap = t.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (mips && maxAnisotropy > 1.0f) {
      glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, maxAnisotropy);
    }
  }

  void Bind(GLuint unit, const Texture* t, GLuint fallback) {
    GLuint id = fallback;
    if (t) {
      const GpuTexture& g = Upload(*t);
      id = g.copied == g.drawn ? g.copy : g.texture;
    }
    if (state.texturesKnown && state.textures[unit] == id) return;
    if (!state.texturesKnown) state.textures.fill(0);
    state.texturesKnown = true;
    state.textures[unit] = id;
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, id);
  }

  static bool LutOn(const ShaderGlobals& g) {
    static const int lut = ShaderGlobals::PropertyToID("_ColorGrade_LUT");
    static const int lutColors = ShaderGlobals::PropertyToID("_LutColors");
    return g.IsKeywordEnabled("LUT") && g.GetTexture(lut) && g.GetInt(lutColors) > 1;
  }

  static int FogMode(const ShaderGlobals& g) {
    static const int fogLength = ShaderGlobals::PropertyToID("_FogLength");
    if (!(g.GetFloat(fogLength) > 0.0f)) return 0;
    return g.IsKeywordEnabled("SCREENSPACE_FOG") ? 3 : 1;
  }

  // Whether any corner of the items' boxes lies as far as the fog begins (the fog factor is 0
  // nearer, so a variant without fog draws the same pixels there).
  bool ReachesFog(const std::vector<DrawItem>& items, std::size_t begin, std::size_t end,
                  const CameraPass& pass) const {
    if (fogMode == 0) return false;
    constexpr float kMargin = 0.5f;
    const float reach = fogNear - kMargin;
    if (reach <= 0.0f) return true;
    const float reach2 = reach * reach;
    const Bounds& b = items[begin].mesh->GetBounds();
    for (std::size_t i = begin; i < end; ++i) {
      const glm::mat4& model = items[i].model;
      for (int corner = 0; corner < 8; ++corner) {
        const glm::vec4 local((corner & 1) ? b.max.x : b.min.x, (corner & 2) ? b.max.y : b.min.y,
                              (corner & 4) ? b.max.z : b.min.z, 1.0f);
        const glm::vec3 d = glm::vec3(model * local) - pass.position;
        if (glm::dot(d, d) >= reach2) return true;
      }
    }
    return false;
  }

  Program& Variant(const Material& m, bool fogged = true, const GpuMesh* mesh = nullptr) {
    MeshVariant v;
    v.vignette = m.shader == ShaderKind::Vignette;
    v.shader = m.shader == ShaderKind::Lit ? 1 : m.shader == ShaderKind::Text ? 2 : 0;
    // Per vertex only where no back face shows (a vertex cannot tell which side is seen).
    if (v.shader == 1 && m.vertexLighting && m.cull == CullMode::Back) v.shader = 3;
    v.texture = v.shader == 2 || m.texture != nullptr;
    if (v.shader != 2 && m.emission.a > 0.0f) v.emission = m.emissionMap ? 2 : 1;
    if (m.fog && fogged && !v.vignette && fogMode != 0)
      v.fog = m.blend == BlendMode::Additive ? 2 : fogMode;
    v.lut = lutOn;
    // Work that is the same at every fragment of the mesh is left out.
    if (mesh != nullptr && v.shader != 2 && !v.vignette) {
      v.vertexColor = !mesh->white;
      v.flatNormal = v.shader == 1 && mesh->flatNormals;
    }
    v.frontOnly = v.shader == 1 && m.cull == CullMode::Back;
    auto& slot = meshVariants[static_cast<std::size_t>(v.Index())];
    if (!slot) {
      slot = std::make_unique<Program>();
      slot->Build(v.vignette ? gl::kVignetteVertex : gl::kMeshVertex, gl::kMeshFragment,
                  v.vignette ? "vignette" : "mesh", v.Defines());
    }
    return *slot;
  }

  // A zero vector stays zero (no light from nowhere).
  static glm::vec3 Unit(const glm::vec3& v) {
    const float length = glm::length(v);
    return length > 0.0f ? v / length : glm::vec3(0.0f);
  }

  void SetGlobals(Program& p, const FramePacket& frame, const CameraPass& pass) {
    const ShaderGlobals& g = *frame.globals;
    const RenderSettings& s = *frame.settings;
    static const int useSpec = ShaderGlobals::PropertyToID("_UseCustomSpecDir");
    static const int specDir = ShaderGlobals::PropertyToID("_SpecDir");
    static const int fogTop = ShaderGlobals::PropertyToID("_FogTopColor");
    static const int fogBottom = ShaderGlobals::PropertyToID("_FogBottomColor");
    static const int fogStart = ShaderGlobals::PropertyToID("_FogStart");
    static const int fogLength = ShaderGlobals::PropertyToID("_FogLength");
    static const int lutColors = ShaderGlobals::PropertyToID("_LutColors");
    static const int lutIntensity = ShaderGlobals::PropertyToID("_LutIntensity");
    static const int fogHeight = ShaderGlobals::PropertyToID("_FogHeight");
    glUseProgram(p.id);
    if (p.globalsPass == passIndex) return;
    p.globalsPass = passIndex;
    p.material = nullptr;
    p.Set("uViewProjection", pass.projection * pass.view);
    p.Set("uCameraPos", pass.position);
    p.Set("uAmbient", glm::vec3(s.ambient));
    const glm::vec3 toLight = -Unit(s.lightDirection);
    p.Set("uToLight", toLight);
    p.Set("uLightColor", glm::vec3(s.lightColor) * s.lightColor.a);
    p.Set("uSpecDir", g.GetInt(useSpec) != 0 ? Unit(glm::vec3(g.GetVector(specDir))) : toLight);
    p.Set("uFogTop", g.GetVector(fogTop));
    p.Set("uFogBottom", g.GetVector(fogBottom));
    // Fog by distance from start to start + length; its colour by height (0 at the ground, 1
    // at the fog height) or by height on the screen (0 at the viewport's bottom, 1 at its top).
    const float length = g.GetFloat(fogLength);
    if (length > 0.0f) p.Set("uFogRamp", glm::vec2(1.0f / length, -g.GetFloat(fogStart) / length));
    if (fogMode == 3) {
      const float height = std::max(pass.viewport.Height(), 1.0f);
      p.Set("uFogHeightRamp", glm::vec2(1.0f / height, -pass.viewport.min.y / height));
    } else {
      const float h = g.GetFloat(fogHeight);
      p.Set("uFogHeightRamp", glm::vec2(1.0f / (h > 0.0f ? h : 40.0f), 0.0f));
    }
    p.Set("uLutColors", static_cast<float>(std::max(g.GetInt(lutColors), 2)));
    p.Set("uLutIntensity", g.GetFloat(lutIntensity));
    p.Set("uTexture", 0);
    p.Set("uEmissionMap", 1);
    p.Set("uLut", 2);
  }

  void ApplyState(const Material& m) {
    const int cull = m.cull == CullMode::Back ? 1 : 0;
    if (state.cull != cull) {
      state.cull = cull;
      if (cull) {
        glEnable(GL_CULL_FACE);
      } else {
        glDisable(GL_CULL_FACE);
      }
    }
    const int depthTest = m.depthTest ? 1 : 0;
    if (state.depthTest != depthTest) {
      state.depthTest = depthTest;
      if (depthTest) {
        glEnable(GL_DEPTH_TEST);
      } else {
        glDisable(GL_DEPTH_TEST);
      }
    }
    const int depthWrite = m.depthWrite ? 1 : 0;
    if (state.depthWrite != depthWrite) {
      state.depthWrite = depthWrite;
      glDepthMask(depthWrite ? GL_TRUE : GL_FALSE);
    }
    const int blend = static_cast<int>(m.blend);
    if (state.blend == blend) return;
    state.blend = blend;
    switch (m.blend) {
      case BlendMode::Opaque:
        glDisable(GL_BLEND);
        break;
      case BlendMode::Alpha:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
      case BlendMode::Additive:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        break;
    }
  }

  void SetMaterial(Program& p, const Material& m, const CameraPass& pass) {
    Bind(0, m.texture.get(), white);
    Bind(1, m.emissionMap.get(), white);
    ApplyState(m);
    if (p.material == &m) return;
    p.material = &m;
    glm::vec4 color = m.color;
    if (m.shader == ShaderKind::Vignette) {
      color = m.HasColor("_Tint") ? m.GetColor("_Tint") : m.color;
      color.a *= m.GetFloat("_Transparency", 1.0f);
      p.Set("uWidth", m.GetFloat("_Width", 0.2f));
      const float aspect =
          pass.viewport.Height() > 0 ? pass.viewport.Width() / pass.viewport.Height() : 1.0f;
      p.Set("uRatio", m.GetFloat("_Ratio", aspect));
      p.Set("uVertical", m.GetFloat("_Vertical", aspect <= 1.0f ? 1.0f : 0.0f) != 0.0f ? 1 : 0);
    }
    p.Set("uColor", color);
    p.Set("uEmission", glm::vec3(m.emission) * m.emission.a);  // as the shader would: rgb x a
    p.Set("uSmoothness", m.smoothness);
    p.Set("uExponent", glm::mix(4.0f, 96.0f, m.smoothness));
    p.Set("uTextureST", glm::vec4(m.textureScale, m.textureOffset));
  }

  // Draws items[begin, end) that share one mesh and material as one instanced call. The
  // matrices are uploaded to the start of a fresh instance buffer every time: software
  // renderers compile vertex fetch code per attribute offset, so the offsets never change.
  void DrawBatch(const std::vector<DrawItem>& items, std::size_t begin, std::size_t end) {
    GpuMesh& g = Upload(*items[begin].mesh);
    glBindVertexArray(g.vao);
    const auto count = static_cast<GLsizei>(end - begin);
    instances.clear();
    for (std::size_t i = begin; i < end; ++i) instances.push_back(items[i].model);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(glm::mat4)),
                 instances.data(), GL_STREAM_DRAW);
    glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, count);
    stats->drawCalls++;
    stats->instances += count;
    stats->triangles += g.indexCount / 3 * count;
  }

  void DrawItems(const FramePacket& frame, const CameraPass& pass,
                 const std::vector<DrawItem>& items, bool batch) {
    const Material* current = nullptr;
    Program* program = nullptr;
    for (std::size_t i = 0; i < items.size();) {
      std::size_t j = i + 1;
      if (batch || items[i].material->blend == BlendMode::Additive) {
        while (j < items.size() && items[j].mesh == items[i].mesh &&
               items[j].material == items[i].material)
          ++j;
      }
      const Material& m = *items[i].material;
      Program& want = Variant(m, ReachesFog(items, i, j, pass), &Upload(*items[i].mesh));
      if (program != &want) {
        program = &want;
        SetGlobals(want, frame, pass);
        current = nullptr;
      }
      if (current != &m) {
        SetMaterial(want, m, pass);
        current = &m;
      }
      DrawBatch(items, i, j);
      i = j;
    }
  }

  void DrawSky(const FramePacket& frame, const CameraPass& pass) {
    const RenderSettings& s = *frame.settings;
    glm::vec4 top = s.skyTop, horizon = s.skyHorizon;
    float stars = s.stars;
    if (s.skybox) {
      if (s.skybox->HasColor("_SkyTopColor")) top = s.skybox->GetColor("_SkyTopColor");
      if (s.skybox->HasColor("_SkyHorizonColor")) horizon = s.skybox->GetColor("_SkyHorizonColor");
      stars = s.skybox->GetFloat("_Stars", stars);
    }
    Program& p = sky[lutOn ? 1 : 0];
    SetGlobals(p, frame, pass);
    p.Set("uInverseViewProjection", glm::inverse(pass.projection * pass.view));
    p.Set("uSkyTop", top);
    p.Set("uSkyHorizon", horizon);
    p.Set("uStars", stars);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    stats->drawCalls++;
    ForgetState();
  }

  // After GL state set outside ApplyState.
  void ForgetState() {
    state.cull = state.depthTest = state.depthWrite = state.blend = -1;
  }

  void DrawDebugLines(const CameraPass& pass) {
    if (pass.debugLines.empty()) return;
    std::vector<float>& data = lineScratch;
    data.clear();
    // Depth-tested first, then faintly through what hides them.
    for (const auto& l : pass.debugLines) {
      for (const glm::vec3& p : {l.from, l.to}) {
        data.insert(data.end(), {p.x, p.y, p.z, l.color.r, l.color.g, l.color.b, l.color.a});
      }
    }
    for (int depth = 1; depth >= 0; --depth) {
      if (depth == 0) {
        for (std::size_t i = 6; i < data.size(); i += 7) data[i] *= 0.25f;
      }
      glUseProgram(lines.id);
      lines.Set("uViewProjection", pass.projection * pass.view);
      glBindVertexArray(linesVao);
      glBindBuffer(GL_ARRAY_BUFFER, linesVbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)),
                   data.data(), GL_STREAM_DRAW);
      if (depth) {
        glEnable(GL_DEPTH_TEST);
      } else {
        glDisable(GL_DEPTH_TEST);
      }
      glDepthMask(GL_FALSE);
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(data.size() / 7));
      stats->drawCalls++;
    }
    ForgetState();
  }

  void DrawPass(const FramePacket& frame, const CameraPass& pass) {
    if (pass.target != nullptr) {
      GpuTexture& g = Upload(*pass.target);
      if (presenter && g.drawn != frameIndex) SwapTargetBuffers(g, *pass.target);
      g.drawn = frameIndex;
      glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    } else {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    const auto x = static_cast<GLint>(pass.viewport.min.x);
    const auto w = static_cast<GLsizei>(pass.viewport.Width()),
               h = static_cast<GLsizei>(pass.viewport.Height());
    auto y = static_cast<GLint>(pass.viewport.min.y);
    glViewport(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    glDepthMask(GL_TRUE);
    ForgetState();
    ++passIndex;
    static const int lutId = ShaderGlobals::PropertyToID("_ColorGrade_LUT");
    lutOn = LutOn(*frame.globals);
    fogMode = FogMode(*frame.globals);
    static const int fogStartId = ShaderGlobals::PropertyToID("_FogStart");
    fogNear = frame.globals->GetFloat(fogStartId);
    Bind(2, lutOn ? frame.globals->GetTexture(lutId).get() : nullptr, black);
    switch (pass.clear) {
      case ClearFlags::Skybox:
        glClear(GL_DEPTH_BUFFER_BIT);  // the sky is drawn after the opaque geometry
        break;
      case ClearFlags::SolidColor:
        glClearColor(pass.background.r, pass.background.g, pass.background.b, pass.background.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
      case ClearFlags::DepthOnly:
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
      case ClearFlags::Nothing:
        break;
    }
    if (pass.target == nullptr) HideUnderCovers(x, y, w, h);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);
    DrawItems(frame, pass, pass.opaque, true);
    // The sky only where nothing opaque was drawn (it lies on the far plane).
    if (pass.clear == ClearFlags::Skybox) DrawSky(frame, pass);
    DrawItems(frame, pass, pass.transparent, false);
    DrawDebugLines(pass);
    glDisable(GL_SCISSOR_TEST);
  }

  // What the overlay paints over with opaque quads is never seen, so the screen's passes need
  // not shade it: plain-colour or opaque-texture quads, axis-aligned, of full alpha (the
  // overlay's blend then writes their colour whatever lies below). Collected once a frame,
  // after the render textures' copies (whose alpha is known then); only whole pixels whose
  // centres lie inside the quad (and its clip) count.
  void FindCovers(const DrawList2D* list, glm::ivec2 screen) {
    covers.clear();
    if (list == nullptr) return;
    constexpr GLint kMinArea = 1024;  // smaller ones save less than their clear costs
    constexpr std::size_t kMaxCovers = 16;
    const auto& vertices = list->Vertices();
    const auto& indices = list->Indices();
    for (const auto& c : list->Commands()) {
      if (c.mode != DrawList2D::Mode::Image || !OpaqueForOverlay(c.texture)) continue;
      for (std::uint32_t i = c.firstIndex; i + 6 <= c.firstIndex + c.indexCount; i += 6) {
        const std::uint32_t b = indices[i];
        if (indices[i + 1] != b + 1 || indices[i + 2] != b + 2 || indices[i + 3] != b ||
            indices[i + 4] != b + 2 || indices[i + 5] != b + 3 || b + 3 >= vertices.size())
          continue;
        const DrawList2D::Vertex* v = &vertices[b];
        // Corners bottom-left, top-left, top-right, bottom-right of an upright rectangle.
        if (v[0].position.x != v[1].position.x || v[2].position.x != v[3].position.x ||
            v[0].position.y != v[3].position.y || v[1].position.y != v[2].position.y)
          continue;
        if (v[0].color.a < 1.0f || v[1].color.a < 1.0f || v[2].color.a < 1.0f ||
            v[3].color.a < 1.0f)
          continue;
        glm::vec2 lo = glm::min(v[0].position, v[2].position);
        glm::vec2 hi = glm::max(v[0].position, v[2].position);
        if (c.clipped) {
          lo = glm::max(lo, glm::floor(c.clip.min));
          hi = glm::min(hi, glm::ceil(c.clip.max));
        }
        const GLint x0 = std::max(static_cast<GLint>(std::ceil(lo.x)), 0);
        const GLint y0 = std::max(static_cast<GLint>(std::ceil(lo.y)), 0);
        const GLint x1 = std::min(static_cast<GLint>(std::floor(hi.x)), screen.x);
        const GLint y1 = std::min(static_cast<GLint>(std::floor(hi.y)), screen.y);
        if (x1 <= x0 || y1 <= y0 || (x1 - x0) * (y1 - y0) < kMinArea) continue;
        covers.push_back({x0, y0, x1 - x0, y1 - y0});
        if (covers.size() == kMaxCovers) return;
      }
    }
  }

  bool OpaqueForOverlay(const Texture* t) {
    if (t == nullptr) return true;  // plain colour: the white texture
    const GpuTexture& g = Upload(*t);
    if (t->IsRenderTarget()) return g.copied == g.drawn && g.copyOpaque;
    return g.opaque;
  }

  // Sets the depth under the covers to the near plane, so the depth test rejects the scene's
  // fragments there before they are shaded.
  // (x, y, w, h): the pass's viewport.
  void HideUnderCovers(GLint x, GLint y, GLsizei w, GLsizei h) {
    if (covers.empty()) return;
    ClearDepthTo(0.0f);
    for (const auto& r : covers) {
      const GLint x0 = std::max(r[0], x), y0 = std::max(r[1], y);
      const GLint x1 = std::min(r[0] + r[2], x + w), y1 = std::min(r[1] + r[3], y + h);
      if (x1 <= x0 || y1 <= y0) continue;
      glScissor(x0, y0, x1 - x0, y1 - y0);
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    ClearDepthTo(1.0f);
    glScissor(x, y, w, h);
  }

  // A software renderer waits for all the drawing it has queued (the frame before's too) when
  // a draw samples a texture drawn in this frame, and the screen's drawing then cannot start
  // before that. Once the frame before is shown, nothing is queued but this frame's render
  // textures: their pixels are read back and sampled from a plain texture, whose reads do not
  // wait.
  void CopyTargets(const FramePacket& frame) {
    if (!copyTargets) return;
    for (const auto& pass : frame.passes) {
      if (pass.target == nullptr) continue;
      GpuTexture& g = Upload(*pass.target);
      if (g.copied == g.drawn) continue;
      targetPixels.resize(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height) *
                          4);
      glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(0, 0, g.width, g.height, GL_RGBA, GL_UNSIGNED_BYTE, targetPixels.data());
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      g.copyOpaque = true;
      for (std::size_t i = 3; i < targetPixels.size() && g.copyOpaque; i += 4)
        g.copyOpaque = targetPixels[i] == 255;
      state.texturesKnown = false;  // binds on the active unit
      if (g.copy == 0) {
        glGenTextures(1, &g.copy);
        glBindTexture(GL_TEXTURE_2D, g.copy);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, g.width, g.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        SetSampling(*pass.target, false);
      } else {
        glBindTexture(GL_TEXTURE_2D, g.copy);
      }
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, g.width, g.height, GL_RGBA, GL_UNSIGNED_BYTE,
                      targetPixels.data());
      glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
      g.copied = g.drawn;
    }
  }

  // Frames shown by the present thread: a render target is drawn into its two buffers in turn,
  // so the frame before's overlay can still show the last picture while this one is drawn.
  void SwapTargetBuffers(GpuTexture& g, const Texture& t) {
    if (g.spareFbo == 0) {
      glGenTextures(1, &g.spareTexture);
      state.texturesKnown = false;
      glBindTexture(GL_TEXTURE_2D, g.spareTexture);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, g.width, g.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   nullptr);
      SetSampling(t, false);
      glGenRenderbuffers(1, &g.spareDepth);
      glBindRenderbuffer(GL_RENDERBUFFER, g.spareDepth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, g.width, g.height);
      glGenFramebuffers(1, &g.spareFbo);
      glBindFramebuffer(GL_FRAMEBUFFER, g.spareFbo);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.spareTexture,
                             0);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.spareDepth);
    }
    std::swap(g.texture, g.spareTexture);
    std::swap(g.fbo, g.spareFbo);
    std::swap(g.depth, g.spareDepth);
  }

  // The overlay to draw (here or on the present thread), its textures as this context's names.
  void CopyOverlay(const DrawList2D& list, gl::OverlayCopy& out) {
    out.vertices.assign(list.Vertices().begin(), list.Vertices().end());
    out.indices.assign(list.Indices().begin(), list.Indices().end());
    out.commands.clear();
    for (const auto& c : list.Commands()) {
      if (c.indexCount == 0) continue;
      gl::OverlayCopy::Command& o = out.commands.emplace_back();
      o.texture = white;
      if (c.texture) {
        const GpuTexture& g = Upload(*c.texture);
        o.texture = g.copied == g.drawn ? g.copy : g.texture;
      }
      o.text = c.mode == DrawList2D::Mode::Text;
      o.clipped = c.clipped;
      if (c.clipped) {
        const glm::vec2 lo = glm::floor(c.clip.min), hi = glm::ceil(c.clip.max);
        o.x = static_cast<GLint>(lo.x);
        o.y = static_cast<GLint>(lo.y);
        o.width = static_cast<GLsizei>(std::max(hi.x - lo.x, 0.0f));
        o.height = static_cast<GLsizei>(std::max(hi.y - lo.y, 0.0f));
      }
      o.firstIndex = c.firstIndex;
      o.indexCount = c.indexCount;
    }
  }

  // With a present thread, the screen's drawing goes into the window's back buffer before the
  // frame before has been shown from it, and is flushed only after. A software renderer draws
  // (flushes) what it has when a texture is made or changed or mip levels are drawn, so every
  // mesh and texture the screen's passes and the overlay use is made ready before they start.
  void UploadForScreen(const FramePacket& frame) {
    for (const auto& pass : frame.passes) {
      if (pass.target != nullptr) continue;
      for (const auto* items : {&pass.opaque, &pass.transparent}) {
        for (const DrawItem& item : *items) {
          Upload(*item.mesh);
          if (item.material->texture) Upload(*item.material->texture);
          if (item.material->emissionMap) Upload(*item.material->emissionMap);
        }
      }
    }
    static const int lutId = ShaderGlobals::PropertyToID("_ColorGrade_LUT");
    if (LutOn(*frame.globals)) Upload(*frame.globals->GetTexture(lutId));
    if (frame.overlay != nullptr) {
      for (const auto& c : frame.overlay->Commands()) {
        if (c.texture) Upload(*c.texture);
      }
    }
  }

  gl::OverlayPrograms OverlayProgramNames() {
    gl::OverlayPrograms p;
    for (std::size_t i = 0; i < overlay.size(); ++i) {
      p.program[i] = overlay[i].id;
      p.screen[i] = overlay[i].At("uScreen");
      p.texture[i] = overlay[i].At("uTexture");
    }
    return p;
  }

  void DrawOverlay(const DrawList2D& list, glm::ivec2 screen) {
    CopyOverlay(list, overlayCopy);
    overlayDrawer.Draw(overlayCopy, OverlayProgramNames(), screen);
    stats->drawCalls += static_cast<int>(overlayCopy.commands.size());
    state.texturesKnown = false;
    ForgetState();
  }
};

GlBackend::GlBackend(std::function<glm::ivec2()> drawableSize)
    : impl_(std::make_unique<Impl>()), drawableSize_(std::move(drawableSize)) {}

GlBackend::~GlBackend() = default;

glm::ivec2 GlBackend::ScreenSize() const {
  return drawableSize_ ? drawableSize_() : glm::ivec2(1280, 720);
}

void GlBackend::Render(const FramePacket& frame) {
  RenderOffscreenFirst(frame, {});
}

void GlBackend::RenderOffscreenFirst(const FramePacket& frame,
                                     const std::function<void()>& beforeScreen) {
  stats_ = {};
  impl_->stats = &stats_;
  impl_->state.texturesKnown = false;
  impl_->ForgetState();
  ++impl_->frameIndex;
  // With a present thread, the overlay goes into the slot of the frame before the last.
  gl::PresentSlot* slot = impl_->presenter ? &impl_->presenter->Next() : nullptr;
  // Render textures first: the screen's passes may show them.
  for (const auto& pass : frame.passes) {
    if (pass.target != nullptr) impl_->DrawPass(frame, pass);
  }
  if (beforeScreen) beforeScreen();
  const glm::ivec2 screen = frame.screenSize;
  if (slot != nullptr) {
    impl_->UploadForScreen(frame);
  } else {
    impl_->CopyTargets(frame);
  }
  impl_->FindCovers(frame.overlay, screen);
  bool screenCleared = false;
  for (const auto& pass : frame.passes) {
    if (pass.target == nullptr && pass.viewport.min == glm::vec2(0) &&
        pass.viewport.max == glm::vec2(screen)) {
      screenCleared =
          screenCleared || pass.clear == ClearFlags::Skybox || pass.clear == ClearFlags::SolidColor;
    }
  }
  if (!screenCleared) {
    // Parts of the screen no camera covers stay black rather than keep an old frame.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screen.x, screen.y);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (const auto& pass : frame.passes) {
    if (pass.target == nullptr) impl_->DrawPass(frame, pass);
  }
  if (slot != nullptr) {
    slot->size = screen;
    if (frame.overlay != nullptr) {
      impl_->CopyOverlay(*frame.overlay, slot->overlay);
    } else {
      slot->overlay.commands.clear();
    }
  } else if (frame.overlay != nullptr) {
    impl_->DrawOverlay(*frame.overlay, screen);
  }
  glBindVertexArray(0);
  if (impl_->frameIndex % 120 == 0) impl_->Evict();
  if (slot != nullptr) impl_->presenter->Hand(*slot);
}

bool GlBackend::StartPresentThread(PresentTarget target) {
#ifdef __EMSCRIPTEN__
  (void)target;
  return false;
#else
  if (impl_->presenter) return true;
  // Only a renderer that draws on threads of its own gains: it draws the frame before while
  // this one's draws are issued.
  if (!impl_->copyTargets) return false;
  gl::PresentThread::Target t{std::move(target.makeCurrent), std::move(target.release),
                              std::move(target.swap)};
  impl_->presenter =
      std::make_unique<gl::PresentThread>(std::move(t), impl_->OverlayProgramNames());
  if (impl_->presenter->Running()) return true;
  impl_->presenter.reset();
  return false;
#endif
}

void GlBackend::StopPresentThread() {
  impl_->presenter.reset();
}

bool GlBackend::PresentsOnThread() const {
  return impl_->presenter != nullptr;
}

void GlBackend::Flush() {
  glFlush();
}

std::string GlBackend::FrameStats() const {
  return std::to_string(stats_.drawCalls) + " draw calls, " + std::to_string(stats_.instances) +
         " instances, " + std::to_string(stats_.triangles) + " triangles";
}

bool GlBackend::ReadScreen(Image& out) {
  // With a present thread, the window's back buffer once it has drawn the overlay and swapped
  // (a software renderer's swap copies the back buffer and keeps it).
  if (impl_->presenter) impl_->presenter->WaitShown();
  const glm::ivec2 size = ScreenSize();
  if (size.x <= 0 || size.y <= 0) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glFinish();
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size.x) * size.y * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  out.width = size.x;
  out.height = size.y;
  out.rgba.resize(pixels.size());
  const std::size_t row = static_cast<std::size_t>(size.x) * 4;
  for (int y = 0; y < size.y; ++y) {
    std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>((size.y - 1 - y) * row), row,
                out.rgba.begin() + static_cast<std::ptrdiff_t>(y * row));
  }
  for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
  return true;
}

}  // namespace engine::render
