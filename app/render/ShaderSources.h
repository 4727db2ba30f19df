#pragma once

#include <string_view>

namespace kst::shader_sources {

// GLSL 3.30 core sources of the built-in shaders. Vertex attributes: 0 position, 1 normal,
// 2 tangent, 3 uv, 4 uv2, 5 colour. Every lit shader gets the sun as u_lightDir (unit vector
// toward the light, world space) and u_lightColor (colour × intensity, black without a sun),
// the ambient light as u_ambient and the eye as u_cameraPos. Full-screen passes draw one
// triangle over the view without a vertex buffer; interface quads carry position, uv and colour.

inline constexpr std::string_view kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_tangent;
layout(location = 3) in vec2 a_uv;
layout(location = 5) in vec4 a_color;
uniform mat4 u_model;
uniform mat4 u_viewProj;
uniform mat3 u_normalMatrix;
uniform float u_tangentSign;  // -1 when the model matrix mirrors
uniform vec3 u_lightDir;
out vec3 v_worldPos;
out vec3 v_normal;
out vec4 v_tangent;
out vec2 v_uv;
out vec4 v_color;
out float v_sun;  // cosine of the sun's height over the vertex, for layers lit per vertex
void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  v_worldPos = world.xyz;
  v_normal = u_normalMatrix * a_normal;
  v_sun = dot(normalize(v_normal), u_lightDir);
  v_tangent = vec4(mat3(u_model) * a_tangent.xyz, a_tangent.w * u_tangentSign);
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_viewProj * world;
}
)";

// The pieces every lit fragment shader shares.
#define KST_LIT_HEADER                                                                 \
  "#version 330 core\n"                                                                \
  "in vec3 v_worldPos;\n"                                                              \
  "in vec3 v_normal;\n"                                                                \
  "in vec4 v_tangent;\n"                                                               \
  "in vec2 v_uv;\n"                                                                    \
  "in vec4 v_color;\n"                                                                 \
  "in float v_sun;\n"                                                                  \
  "uniform vec3 u_lightDir;\n"                                                         \
  "uniform vec3 u_lightColor;\n"                                                       \
  "uniform vec3 u_ambient;\n"                                                          \
  "uniform vec3 u_cameraPos;\n"                                                        \
  "out vec4 fragColor;\n"                                                              \
  "vec3 TangentToWorld(vec3 t) {\n"                                                    \
  "  vec3 n = normalize(v_normal);\n"                                                  \
  "  vec3 tx = v_tangent.xyz - n * dot(n, v_tangent.xyz);\n"                           \
  "  if (dot(tx, tx) < 1e-12) return n;\n"                                             \
  "  tx = normalize(tx);\n"                                                            \
  "  vec3 bx = cross(n, tx) * (v_tangent.w < 0.0 ? -1.0 : 1.0);\n"                     \
  "  return normalize(mat3(tx, bx, n) * t);\n"                                         \
  "}\n"                                                                                \
  "vec3 Unpack(vec4 t) { return t.xyz * 2.0 - 1.0; }\n"                                \
  "float BlinnPhong(vec3 n, float power) {\n"                                          \
  "  vec3 v = normalize(u_cameraPos - v_worldPos);\n"                                  \
  "  vec3 h = normalize(v + u_lightDir);\n"                                            \
  "  float norm = (power + 8.0) / 25.1327;\n"                                          \
  "  return pow(max(dot(n, h), 0.0), power) * norm * step(0.0, dot(n, u_lightDir));\n" \
  "}\n"

inline constexpr std::string_view kStandardFragment = KST_LIT_HEADER R"(
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _Glossiness;
void main() {
  vec4 albedo = texture(_MainTex, v_uv) * _Color * v_color;
  vec3 n = normalize(v_normal);
  float diffuse = max(dot(n, u_lightDir), 0.0);
  float highlight = BlinnPhong(n, exp2(10.0 * _Glossiness + 1.0)) * _Glossiness * 0.25;
  fragColor = vec4(albedo.rgb * (u_lightColor * diffuse + u_ambient) + u_lightColor * highlight,
                   albedo.a);
}
)";

// The day side of the globe. The specular map holds the specular colour in rgb and the
// smoothness in alpha (scaled by _GlossMapScale); without one, _SpecColor and _Glossiness.
inline constexpr std::string_view kGlobeSurfaceFragment = KST_LIT_HEADER R"(
uniform sampler2D _MainTex;
uniform sampler2D _SpecGlossMap;
uniform sampler2D _BumpMap;
uniform float _SpecGlossMap_Present;
uniform vec4 _MainColor;
uniform vec4 _SpecColor;
uniform float _Glossiness;
uniform float _GlossMapScale;
void main() {
  vec4 albedo = texture(_MainTex, v_uv) * _MainColor;
  vec3 n = TangentToWorld(Unpack(texture(_BumpMap, v_uv)));
  float diffuse = max(dot(n, u_lightDir), 0.0);
  vec4 sg = texture(_SpecGlossMap, v_uv);
  vec3 specColor = _SpecGlossMap_Present > 0.5 ? sg.rgb : _SpecColor.rgb;
  float gloss = clamp(_SpecGlossMap_Present > 0.5 ? sg.a * _GlossMapScale : _Glossiness, 0.0, 1.0);
  float highlight = BlinnPhong(normalize(v_normal), exp2(10.0 * gloss + 1.0));
  vec3 color = albedo.rgb * (u_lightColor * diffuse + u_ambient);
  color += specColor * highlight * u_lightColor;
  fragColor = vec4(color, 1.0);
}
)";

// City lights: added on top of the surface, faded in across the terminator toward the night.
// The day side adds nothing and skips its texture reads.
inline constexpr std::string_view kGlobeNightLightsFragment = KST_LIT_HEADER R"(
uniform sampler2D _MainTex;
uniform vec4 _Color;
void main() {
  float night = dot(u_lightColor, u_lightColor) == 0.0 ? 1.0 : 1.0 - smoothstep(-0.15, 0.05, v_sun);
  if (night <= 0.0) discard;
  vec4 lights = texture(_MainTex, v_uv) * _Color;
  fragColor = vec4(lights.rgb * lights.a * night, 1.0);
}
)";

// Clouds: the picture's brightness (times its alpha) is the cover; lit like the ground.
inline constexpr std::string_view kGlobeCloudsFragment = KST_LIT_HEADER R"(
uniform sampler2D _MainTex;
uniform vec4 _Color;
void main() {
  vec4 t = texture(_MainTex, v_uv);
  float cover = dot(t.rgb, vec3(0.299, 0.587, 0.114)) * t.a * _Color.a;
  float diffuse = max(v_sun, 0.0);
  fragColor = vec4(_Color.rgb * (u_lightColor * diffuse + u_ambient), cover);
}
)";

// Terrain tiles: the normal map bent by _NormalStrength, a highlight of exponent
// 1 + 127 × _Shininess weighted by _Glossiness.
inline constexpr std::string_view kTerrainFragment = KST_LIT_HEADER R"(
uniform sampler2D _MainTex;
uniform sampler2D _BumpMap;
uniform vec4 _Color;
uniform float _NormalStrength;
uniform float _Shininess;
uniform float _Glossiness;
void main() {
  vec4 albedo = texture(_MainTex, v_uv) * _Color;
  vec3 t = Unpack(texture(_BumpMap, v_uv));
  t.xy *= _NormalStrength;
  vec3 n = TangentToWorld(normalize(t));
  float diffuse = max(dot(n, u_lightDir), 0.0);
  float highlight = BlinnPhong(n, 1.0 + 127.0 * clamp(_Shininess, 0.0, 1.0)) * _Glossiness;
  fragColor = vec4(albedo.rgb * (u_lightColor * diffuse + u_ambient) + u_lightColor * highlight,
                   albedo.a);
}
)";

inline constexpr std::string_view kUnlitFragment = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 fragColor;
void main() {
  fragColor = texture(_MainTex, v_uv) * _Color * v_color;
}
)";

inline constexpr std::string_view kFullScreenVertex = R"(#version 330 core
out vec2 v_ndc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  v_ndc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The sky dome: a sphere of directions around the eye carrying the panorama's texture
// coordinates, put on the far plane. A texel of direction q shows at Ry(−_Rotation) · q, where
// Ry(θ) turns +z toward +x.
inline constexpr std::string_view kSkyVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 3) in vec2 a_uv;
uniform mat4 u_viewProj;  // of the view without its translation
uniform float _Rotation;
out vec2 v_uv;
void main() {
  float c = cos(radians(_Rotation)), s = sin(radians(_Rotation));
  vec3 q = a_position;
  vec3 p = vec3(c * q.x - s * q.z, q.y, s * q.x + c * q.z);
  v_uv = a_uv;
  gl_Position = (u_viewProj * vec4(p, 1.0)).xyww;
}
)";

inline constexpr std::string_view kSkyFragment = R"(#version 330 core
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform vec4 _Tint;
uniform float _Exposure;
out vec4 fragColor;
void main() {
  fragColor = vec4(texture(_MainTex, v_uv).rgb * _Tint.rgb * _Exposure, 1.0);
}
)";

// The camera's picture graded: a little more contrast and saturation, and a soft vignette. The
// source has the destination's size, so each pixel reads its own texel (no filtering).
inline constexpr std::string_view kPostProcessFragment = R"(#version 330 core
in vec2 v_ndc;
uniform sampler2D u_source;
out vec4 fragColor;
void main() {
  vec3 c = texelFetch(u_source, ivec2(gl_FragCoord.xy), 0).rgb;
  float luma = dot(c, vec3(0.2126, 0.7152, 0.0722));
  c = mix(vec3(luma), c, 1.15);
  c = (c - 0.5) * 1.08 + 0.5;
  float r = length(v_ndc * vec2(0.9, 1.0));
  c *= mix(1.0, 0.78, smoothstep(0.7, 1.5, r));
  fragColor = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

inline constexpr std::string_view kUiVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_viewProj;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";

// u_alphaOnly: the texture is a glyph atlas whose red channel is the coverage.
inline constexpr std::string_view kUiFragment = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
uniform float u_alphaOnly;
out vec4 fragColor;
void main() {
  vec4 t = texture(u_texture, v_uv);
  fragColor = u_alphaOnly > 0.5 ? vec4(v_color.rgb, v_color.a * t.r) : t * v_color;
}
)";

#undef KST_LIT_HEADER

}  // namespace kst::shader_sources
