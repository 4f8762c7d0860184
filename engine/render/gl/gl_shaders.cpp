#include "engine/render/gl/gl_shaders.h"

namespace engine::render::gl {

// Fog, colour grading and lighting shared by the scene shaders. FOG_MODE: 0 none, 1 blend to
// the fog colour by height, 2 fade out (additive), 3 blend to the fog colour by screen height.
// The fog's ramps come as scale and offset (one multiply-add each per fragment).
#define NF_COMMON_FRAGMENT                                                                \
  "uniform vec4 uFogTop;\n"                                                               \
  "uniform vec4 uFogBottom;\n"                                                            \
  "uniform vec2 uFogRamp;\n"                                                              \
  "uniform vec2 uFogHeightRamp;\n"                                                        \
  "uniform sampler2D uLut;\n"                                                             \
  "uniform float uLutColors;\n"                                                           \
  "uniform float uLutIntensity;\n"                                                        \
  "vec3 ApplyFog(vec3 color, vec3 world) {\n"                                             \
  "#if FOG_MODE == 0\n"                                                                   \
  "  return color;\n"                                                                     \
  "#else\n"                                                                               \
  "  float f = clamp(distance(world, uCameraPos) * uFogRamp.x + uFogRamp.y, 0.0, 1.0);\n" \
  "#if FOG_MODE == 2\n"                                                                   \
  "  return color * (1.0 - f);\n"                                                         \
  "#else\n"                                                                               \
  "#if FOG_MODE == 3\n"                                                                   \
  "  float y = gl_FragCoord.y;\n"                                                         \
  "#else\n"                                                                               \
  "  float y = world.y;\n"                                                                \
  "#endif\n"                                                                              \
  "  float h = clamp(y * uFogHeightRamp.x + uFogHeightRamp.y, 0.0, 1.0);\n"               \
  "  return mix(color, mix(uFogBottom.rgb, uFogTop.rgb, h), f);\n"                        \
  "#endif\n"                                                                              \
  "#endif\n"                                                                              \
  "}\n"                                                                                   \
  "vec3 Grade(vec3 color) {\n"                                                            \
  "  if (LUT == 0) return color;\n"                                                       \
  "  vec3 c = clamp(color, 0.0, 1.0);\n"                                                  \
  "  float n = uLutColors;\n"                                                             \
  "  float b = c.b * (n - 1.0);\n"                                                        \
  "  float b0 = floor(b);\n"                                                              \
  "  float b1 = min(b0 + 1.0, n - 1.0);\n"                                                \
  "  float x = c.r * (n - 1.0) + 0.5;\n"                                                  \
  "  float y = (c.g * (n - 1.0) + 0.5) / n;\n"                                            \
  "  vec3 g0 = texture(uLut, vec2((b0 * n + x) / (n * n), y)).rgb;\n"                     \
  "  vec3 g1 = texture(uLut, vec2((b1 * n + x) / (n * n), y)).rgb;\n"                     \
  "  return mix(color, mix(g0, g1, b - b0), uLutIntensity);\n"                            \
  "}\n"

// Ambient plus one directional light with a Blinn-Phong highlight: (diffuse, highlight).
// What depends on uniforms only is worked out once on the CPU (a software renderer would
// repeat it for every block of pixels): the unit vector towards the light, the highlight's
// direction and its exponent.
#define NF_LIGHTING                                                                         \
  "uniform float uSmoothness;\n"                                                            \
  "uniform float uExponent;\n"                                                              \
  "uniform vec3 uCameraPos;\n"                                                              \
  "uniform vec3 uAmbient;\n"                                                                \
  "uniform vec3 uToLight;\n"                                                                \
  "uniform vec3 uLightColor;\n"                                                             \
  "uniform vec3 uSpecDir;\n"                                                                \
  "vec2 Light(vec3 n, vec3 world) {\n"                                                      \
  "  float diffuse = max(dot(n, uToLight), 0.0);\n"                                         \
  "  vec3 view = normalize(uCameraPos - world);\n"                                          \
  "  return vec2(diffuse, pow(max(dot(n, normalize(uSpecDir + view)), 0.0), uExponent));\n" \
  "}\n"

// The mesh vertex layout (the vertex arrays of meshes bind these locations) and what every
// mesh vertex shader hands to the fragment shaders.
#define NF_MESH_VERTEX_INTERFACE              \
  "layout(location = 0) in vec3 aPosition;\n" \
  "layout(location = 1) in vec3 aNormal;\n"   \
  "layout(location = 2) in vec2 aUv;\n"       \
  "layout(location = 3) in vec4 aColor;\n"    \
  "layout(location = 4) in vec4 aUv4;\n"      \
  "layout(location = 5) in mat4 aModel;\n"    \
  "out vec3 vWorld;\n"                        \
  "NORMAL_INTERP out vec3 vNormal;\n"         \
  "out vec2 vUv;\n"                           \
  "out vec4 vColor;\n"

const char* const kMeshVertex = NF_MESH_VERTEX_INTERFACE "#if SHADER == 3\n" NF_LIGHTING
                                                         "out vec3 vLight;\n"
                                                         "out vec3 vSpecular;\n"
                                                         "#endif\n"
                                                         R"(
uniform mat4 uViewProjection;
uniform vec4 uTextureST;
void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  // The normal matrix of a translate-rotate-scale matrix without inverting it.
  mat3 m = mat3(aModel);
  vec3 scale2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
  vNormal = m * (aNormal / max(scale2, vec3(1e-12)));
#if SHADER == 1 && FLAT_NORMAL
  vNormal = normalize(vNormal);  // the same at a triangle's three vertices
#endif
  vUv = aUv * uTextureST.xy + uTextureST.zw;
  vColor = aColor;
  gl_Position = uViewProjection * world;
#if SHADER == 3
  vec2 light = Light(normalize(vNormal), vWorld);
  vLight = uAmbient + uLightColor * light.x;
  vSpecular = uLightColor * light.y * uSmoothness;
#endif
}
)";

// Built once per variant (see gl_shaders.h): the switches are compile-time so that a variant
// does only its own work, and only the text variant discards (a shader that may discard loses
// the early depth test on software renderers).
const char* const kMeshFragment =
    "precision highp float;\n"
    "in vec3 vWorld;\n"
    "NORMAL_INTERP in vec3 vNormal;\n"
    "in vec2 vUv;\n"
    "in vec4 vColor;\n"
    "out vec4 fragColor;\n"
    "uniform vec4 uColor;\n"
    "uniform vec3 uEmission;\n"
    "uniform sampler2D uTexture;\n"
    "uniform sampler2D uEmissionMap;\n" NF_LIGHTING NF_COMMON_FRAGMENT
    "#if SHADER == 3\n"
    "in vec3 vLight;\n"
    "in vec3 vSpecular;\n"
    "#endif\n"
    R"(
void main() {
#if VERTEX_COLOR
  vec4 base = uColor * vColor;
#else
  vec4 base = uColor;
#endif
  vec3 color;
#if SHADER == 2
  float d = texture(uTexture, vUv).r;
  float w = clamp(fwidth(d) * 0.75, 0.002, 0.25);
  base.a *= smoothstep(0.5 - w, 0.5 + w, d);
  if (base.a <= 0.004) discard;
  color = base.rgb;
#else
#if HAS_TEXTURE
  base *= texture(uTexture, vUv);
#endif
#if SHADER == 1
#if FLAT_NORMAL
  vec3 n = vNormal;
#else
  vec3 n = normalize(vNormal);
#endif
#if !FRONT_ONLY
  if (!gl_FrontFacing) n = -n;
#endif
  vec2 light = Light(n, vWorld);
  color = base.rgb * (uAmbient + uLightColor * light.x) + uLightColor * light.y * uSmoothness;
#elif SHADER == 3
  color = base.rgb * vLight + vSpecular;
#else
  color = base.rgb;
#endif
#if HAS_EMISSION == 2
  color += uEmission * texture(uEmissionMap, vUv).rgb;
#elif HAS_EMISSION == 1
  color += uEmission;
#endif
#endif
  color = ApplyFog(color, vWorld);
  fragColor = vec4(Grade(color), base.a);
}
)";

// The sky's view rays: from each corner's near point to its far point. For a perspective or
// orthographic projection the w of a point at a given depth is the same across the screen,
// so the ray is linear in screen space: interpolated without perspective, a fragment only
// normalizes it.
const char* const kSkyVertex = R"(
uniform mat4 uInverseViewProjection;
noperspective out vec3 vRay;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 near = uInverseViewProjection * vec4(p, -1.0, 1.0);
  vec4 far = uInverseViewProjection * vec4(p, 1.0, 1.0);
  vRay = far.xyz / far.w - near.xyz / near.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment =
    "precision highp float;\n"
    "noperspective in vec3 vRay;\n"
    "out vec4 fragColor;\n"
    "uniform vec3 uCameraPos;\n"
    "uniform vec4 uSkyTop;\n"
    "uniform vec4 uSkyHorizon;\n"
    "uniform float uStars;\n" NF_COMMON_FRAGMENT R"(
float Hash(vec3 p) {
  p = fract(p * vec3(443.897, 441.423, 437.195));
  p += dot(p, p.yzx + 19.19);
  return fract((p.x + p.y) * p.z);
}
void main() {
  vec3 dir = normalize(vRay);
  float up = clamp(dir.y, 0.0, 1.0);
  vec3 color = mix(uSkyHorizon.rgb, uSkyTop.rgb, pow(up, 0.55));
  if (uStars > 0.0 && dir.y > 0.05) {
    vec3 cell = floor(dir * 180.0);
    float h = Hash(cell);
    if (h > 0.985) {
      vec3 centre = (cell + 0.5) / 180.0;
      float d = length(dir - normalize(centre)) * 180.0;
      float twinkle = 0.6 + 0.4 * Hash(cell + 7.0);
      color += vec3(0.9, 0.9, 1.0) * uStars * twinkle * smoothstep(0.5, 0.0, d) *
               smoothstep(0.05, 0.3, dir.y);
    }
  }
  fragColor = vec4(Grade(color), 1.0);
}
)";

const char* const kOverlayVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kOverlayFragment = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTexture;
void main() {
#if TEXT
  float d = texture(uTexture, vUv).r;
  float w = clamp(fwidth(d) * 0.75, 0.002, 0.25);
  fragColor = vec4(vColor.rgb, vColor.a * smoothstep(0.5 - w, 0.5 + w, d));
#else
  fragColor = vColor * texture(uTexture, vUv);
#endif
}
)";

const char* const kLineVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* const kLineFragment = R"(
precision highp float;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// The vignette frame: outer corners on the screen edge, inner corners (uv4 = 1) moved in
// by "_Width" (scaled by the aspect ratio so the border is even).
const char* const kVignetteVertex = NF_MESH_VERTEX_INTERFACE R"(
uniform float uWidth;
uniform float uRatio;
uniform int uVertical;
void main() {
  vec2 inset = uVertical != 0 ? vec2(uWidth, uWidth * uRatio) : vec2(uWidth / uRatio, uWidth);
  vec2 p = aPosition.xy * (1.0 - aUv4.x * inset);
  vWorld = vec3(0.0);
  vNormal = vec3(0.0, 0.0, -1.0);
  vUv = vec2(aUv4.x, 0.5);
  vColor = vec4(1.0, 1.0, 1.0, 1.0 - aUv4.x);
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

#undef NF_COMMON_FRAGMENT
#undef NF_LIGHTING
#undef NF_MESH_VERTEX_INTERFACE

}  // namespace engine::render::gl
