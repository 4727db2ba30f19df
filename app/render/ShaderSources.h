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
#define KST_LIT_HEADER                                                        \
  "#version 330 core\n"                                                       \
  "in vec3 v_worldPos;\n"                                                     \
  "in vec3 v_normal;\n"                                                       \
  "in vec4 v_tangent;\n"                                                      \
  "in vec2 v_uv;\n"                                                           \
  "in vec4 v_color;\n"                                                        \
  "in float v_sun;\n"                                                         \
  "uniform vec3 u_lightDir;\n"                                                \
  "uniform vec3 u_lightColor;\n"                                              \
  "uniform vec3 u_ambient;\n"                                                 \
  "uniform vec3 u_cameraPos;\n"                                               \
  "out vec4 fragColor;\n"                                                     \
  "vec3 TangentToWorld(vec3 t) {\n"                                           \
  "  vec3 n = normalize(v_normal);\n"                                         \
  "  vec3 tx = v_tangent.xyz - n * dot(n, v_tangent.xyz);\n"                  \
  "  if (dot(tx, tx) < 1e-12) return n;\n"                                    \
  "  tx = normalize(tx);\n"                                                   \
  "  vec3 bx = cross(n, tx) * (v_tangent.w < 0.0 ? -1.0 : 1.0);\n"            \
  "  return normalize(mat3(tx, bx, n) * t);\n"                                \
  "}\n"                                                                       \
  "vec3 Unpack(vec4 t) { return t.xyz * 2.0 - 1.0; }\n"                       \
  "float NightShare() {\n"                                                    \
  "  if (dot(u_lightColor, u_lightColor) == 0.0) return 1.0;\n"               \
  "  return 1.0 - smoothstep(-0.15, 0.05, v_sun);\n"                          \
  "}\n"                                                                       \
  "vec3 CloudLight(vec3 tint) {\n"                                            \
  "  float ambient = 1.0 - 0.7 * NightShare();\n"                             \
  "  return tint * (u_lightColor * max(v_sun, 0.0) + u_ambient * ambient);\n" \
  "}\n"                                                                       \
  "float BlinnPhong(vec3 n, float power) {\n"                                 \
  "  vec3 v = normalize(u_cameraPos - v_worldPos);\n"                         \
  "  vec3 h = normalize(v + u_lightDir);\n"                                   \
  "  float norm = (power + 8.0) / 25.1327;\n"                                 \
  "  float facing = smoothstep(0.0, 0.2, dot(n, u_lightDir));\n"              \
  "  return pow(max(dot(n, h), 0.0), power) * norm * facing;\n"               \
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
#define KST_GLOBE_SURFACE                                                            \
  "uniform sampler2D _MainTex;\n"                                                    \
  "uniform sampler2D _SpecGlossMap;\n"                                               \
  "uniform sampler2D _BumpMap;\n"                                                    \
  "uniform float _SpecGlossMap_Present;\n"                                           \
  "uniform vec4 _MainColor;\n"                                                       \
  "uniform vec4 _SpecColor;\n"                                                       \
  "uniform float _Glossiness;\n"                                                     \
  "uniform float _GlossMapScale;\n"                                                  \
  "vec3 SurfaceColor() {\n"                                                          \
  "  vec4 albedo = texture(_MainTex, v_uv) * _MainColor;\n"                          \
  "  vec3 n = TangentToWorld(Unpack(texture(_BumpMap, v_uv)));\n"                    \
  "  float diffuse = max(dot(n, u_lightDir), 0.0);\n"                                \
  "  vec4 sg = texture(_SpecGlossMap, v_uv);\n"                                      \
  "  bool mapped = _SpecGlossMap_Present > 0.5;\n"                                   \
  "  vec3 specColor = mapped ? sg.rgb : _SpecColor.rgb;\n"                           \
  "  float gloss = clamp(mapped ? sg.a * _GlossMapScale : _Glossiness, 0.0, 1.0);\n" \
  "  float highlight = BlinnPhong(normalize(v_normal), exp2(10.0 * gloss + 1.0));\n" \
  "  vec3 color = albedo.rgb * (u_lightColor * diffuse + u_ambient);\n"              \
  "  return color + specColor * highlight * u_lightColor;\n"                         \
  "}\n"

inline constexpr std::string_view kGlobeSurfaceFragment = KST_LIT_HEADER KST_GLOBE_SURFACE R"(
void main() {
  fragColor = vec4(SurfaceColor(), 1.0);
}
)";

// City lights: added on top of the surface, faded in across the terminator toward the night.
// The day side adds nothing and skips its texture reads.
inline constexpr std::string_view kGlobeNightLightsFragment = KST_LIT_HEADER R"(
uniform sampler2D _MainTex;
uniform vec4 _Color;
void main() {
  float night = NightShare();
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
  fragColor = vec4(CloudLight(_Color.rgb), cover);
}
)";

// The globe's surface with its night lights and clouds in one pass, for layers that share the
// surface's centre and texture mapping: the same colour the three layered passes blend, each
// pixel shaded once. The clouds lie on a shell of radius u_cloudRadius around u_centre: the view
// ray's point on that shell is carried back to the surface, and its offset turned into texture
// coordinates through the screen-space derivatives, so the clouds keep their parallax.
inline constexpr std::string_view kGlobeCombinedFragment = KST_LIT_HEADER KST_GLOBE_SURFACE R"(
uniform float LightsOn;
uniform sampler2D Lights_MainTex;
uniform vec4 Lights_Color;
uniform float CloudsOn;
uniform sampler2D Clouds_MainTex;
uniform vec4 Clouds_Color;
uniform float CloudsBesideOn;
uniform sampler2D CloudsBeside_MainTex;
uniform vec3 u_centre;
uniform float u_cloudRadius;
// The texture coordinates of the cloud that the view ray through this pixel meets on the shell,
// from this surface point's own ones.
vec2 CloudUv(vec2 uvX, vec2 uvY) {
  vec3 d = normalize(v_worldPos - u_cameraPos);
  vec3 oc = u_cameraPos - u_centre;
  float b = dot(oc, d);
  float c = dot(oc, oc) - u_cloudRadius * u_cloudRadius;
  float disc = max(b * b - c, 0.0);
  // The near crossing from outside the shell, the far one from inside it.
  float t = c > 0.0 ? -b - sqrt(disc) : -b + sqrt(disc);
  vec3 onShell = u_cameraPos + t * d;
  vec3 below = u_centre + normalize(onShell - u_centre) * length(v_worldPos - u_centre);
  vec3 delta = below - v_worldPos;
  vec3 px = dFdx(v_worldPos), py = dFdy(v_worldPos);
  float a11 = dot(px, px), a12 = dot(px, py), a22 = dot(py, py);
  float det = a11 * a22 - a12 * a12;
  if (det <= 0.0) return v_uv;
  float r1 = dot(delta, px), r2 = dot(delta, py);
  return v_uv + ((a22 * r1 - a12 * r2) * uvX + (a11 * r2 - a12 * r1) * uvY) / det;
}
vec4 CloudTexel() {
  vec2 uvX = dFdx(v_uv), uvY = dFdy(v_uv);
  vec2 uv = CloudUv(uvX, uvY);
  uv.y = clamp(uv.y, 0.0, 1.0);
  if (uv.x >= 0.0 && uv.x <= 1.0) return textureGrad(Clouds_MainTex, uv, uvX, uvY);
  // Beyond a side edge the other half's picture goes on.
  if (CloudsBesideOn > 0.5)
    return textureGrad(CloudsBeside_MainTex, vec2(uv.x - sign(uv.x - 0.5), uv.y), uvX, uvY);
  return textureGrad(Clouds_MainTex, vec2(clamp(uv.x, 0.0, 1.0), uv.y), uvX, uvY);
}
void main() {
  vec3 color = clamp(SurfaceColor(), 0.0, 1.0);
  if (LightsOn > 0.5) {
    float night = NightShare();
    if (night > 0.0) {
      vec4 lights = texture(Lights_MainTex, v_uv) * Lights_Color;
      color = min(color + clamp(lights.rgb * lights.a * night, 0.0, 1.0), 1.0);
    }
  }
  if (CloudsOn > 0.5) {
    vec4 t = CloudTexel();
    float cover = clamp(dot(t.rgb, vec3(0.299, 0.587, 0.114)) * t.a * Clouds_Color.a, 0.0, 1.0);
    color = mix(color, clamp(CloudLight(Clouds_Color.rgb), 0.0, 1.0), cover);
  }
  fragColor = vec4(color, 1.0);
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
out vec2 v_uv;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  v_ndc = p;
  v_uv = p * 0.5 + 0.5;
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

// The camera's picture graded: a little more contrast and saturation, and a soft vignette.
#define KST_GRADE                                          \
  "#version 330 core\n"                                    \
  "in vec2 v_ndc;\n"                                       \
  "uniform sampler2D u_source;\n"                          \
  "out vec4 fragColor;\n"                                  \
  "vec3 Grade(vec3 c) {\n"                                 \
  "  float luma = dot(c, vec3(0.2126, 0.7152, 0.0722));\n" \
  "  c = mix(vec3(luma), c, 1.15);\n"                      \
  "  c = (c - 0.5) * 1.08 + 0.5;\n"                        \
  "  float r = length(v_ndc * vec2(0.9, 1.0));\n"          \
  "  c *= mix(1.0, 0.78, smoothstep(0.7, 1.5, r));\n"      \
  "  return clamp(c, 0.0, 1.0);\n"                         \
  "}\n"

// The source has the destination's size, so each pixel reads its own texel (no filtering).
inline constexpr std::string_view kPostProcessFragment = KST_GRADE R"(
void main() {
  fragColor = vec4(Grade(texelFetch(u_source, ivec2(gl_FragCoord.xy), 0).rgb), 1.0);
}
)";

#undef KST_GRADE

// A smaller picture filtered up to the destination's size (graded before, at its own size: the
// pass over every pixel of the window does nothing but the filtering).
inline constexpr std::string_view kUpscaleFragment = R"(#version 330 core
in vec2 v_uv;
uniform sampler2D u_source;
out vec4 fragColor;
void main() {
  fragColor = vec4(texture(u_source, v_uv).rgb, 1.0);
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

#undef KST_GLOBE_SURFACE
#undef KST_LIT_HEADER

}  // namespace kst::shader_sources
