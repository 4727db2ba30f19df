/*
 * Holds the table of material shaders with their properties, and compiles programs when they are
 * first asked for. ForMaterial turns a name into a table entry through Find and keeps its program
 * in the slot of the same index; CombinedGlobe has a slot of its own, and Program keeps the
 * renderer's programs by name. The definitions are constants and programs are never dropped, so
 * the pointers and references handed out hold as long as the library does.
 */
#include "app/render/ShaderLibrary.h"

#include "app/render/ShaderSources.h"
#include "platform/core/Log.h"

namespace kst {
namespace {

using K = PropertyKind;
// Neutral for textures and tints, which the shaders multiply together.
constexpr std::array<float, 4> kWhite{1, 1, 1, 1};
constexpr std::array<float, 4> kBlack{0, 0, 0, 1};
constexpr std::array<float, 4> kClear{0, 0, 0, 0};
// The shaders unpack a normal as t × 2 - 1, so this becomes (0, 0, 1): the surface's own normal,
// unbent.
constexpr std::array<float, 4> kFlatNormal{0.5f, 0.5f, 1, 1};
constexpr std::array<float, 4> kZero{0, 0, 0, 0};
// A float property uses the first element alone.
constexpr std::array<float, 4> kOne{1, 0, 0, 0};

// _Glossiness scales the highlight in this shader, so a material without it has none.
constexpr ShaderProperty kStandardProperties[] = {
    {"_MainTex", K::Texture, kWhite},
    {"_Color", K::Color, kWhite},
    {"_Glossiness", K::Float, kZero},
};
// The presence uniform makes the shader choose between the map and the plain _SpecColor and
// _Glossiness. With neither map nor _SpecColor, the black fallback leaves no highlight.
constexpr ShaderProperty kGlobeSurfaceProperties[] = {
    {"_MainTex", K::Texture, kWhite},
    {"_SpecGlossMap", K::Texture, kClear, "_SpecGlossMap_Present"},
    {"_BumpMap", K::Texture, kFlatNormal},
    {"_MainColor", K::Color, kWhite},
    {"_SpecColor", K::Color, kBlack},
    {"_Glossiness", K::Float, kZero},
    {"_GlossMapScale", K::Float, kOne},
};
constexpr ShaderProperty kTintedTextureProperties[] = {
    {"_MainTex", K::Texture, kWhite},
    {"_Color", K::Color, kWhite},
};
// A layer without its picture shows nothing (no lights, no cloud cover).
constexpr ShaderProperty kLayerProperties[] = {
    {"_MainTex", K::Texture, kClear},
    {"_Color", K::Color, kWhite},
};
// The fallback _Shininess gives an exponent of 1 + 127 × 0.08 = 11.16, but the highlight shows
// only once the material sets _Glossiness.
constexpr ShaderProperty kTerrainProperties[] = {
    {"_MainTex", K::Texture, kWhite},  {"_BumpMap", K::Texture, kFlatNormal},
    {"_Color", K::Color, kWhite},      {"_NormalStrength", K::Float, kOne},
    {"_Shininess", K::Float, {0.08f}}, {"_Glossiness", K::Float, kZero},
};

namespace src = shader_sources;

// Every shader name the scene content may give a material.
constexpr ShaderDefinition kDefinitions[] = {
    {"Standard", src::kStandardFragment, RenderQueue::Opaque, BlendMode::Opaque, false,
     kStandardProperties},
    {"GlobeSurface", src::kGlobeSurfaceFragment, RenderQueue::Opaque, BlendMode::Opaque, false,
     kGlobeSurfaceProperties, true},
    {"GlobeLights", src::kGlobeNightLightsFragment, RenderQueue::Transparent, BlendMode::Additive,
     false, kLayerProperties, true},
    {"GlobeClouds", src::kGlobeCloudsFragment, RenderQueue::Transparent, BlendMode::Alpha, false,
     kLayerProperties, true},
    {"Terrain", src::kTerrainFragment, RenderQueue::Opaque, BlendMode::Opaque, false,
     kTerrainProperties},
    {"Unlit", src::kUnlitFragment, RenderQueue::Opaque, BlendMode::Opaque, false,
     kTintedTextureProperties},
    {"UnlitTransparent", src::kUnlitFragment, RenderQueue::Transparent, BlendMode::Alpha, true,
     kTintedTextureProperties},
};

// Not a name materials can give: the renderer chooses it for a surface with concentric layers.
constexpr ShaderDefinition kCombinedGlobe{"GlobeSurface+layers",
                                          src::kGlobeCombinedFragment,
                                          RenderQueue::Opaque,
                                          BlendMode::Opaque,
                                          false,
                                          kGlobeSurfaceProperties,
                                          true};

}  // namespace

ShaderLibrary::Entry ShaderLibrary::CombinedGlobe() {
  if (!combinedGlobe_)
    combinedGlobe_ = std::make_unique<ShaderProgram>(
        kCombinedGlobe.name, shader_sources::kMeshVertex, kCombinedGlobe.fragment);
  return {&kCombinedGlobe, combinedGlobe_.get()};
}

// Names must match exactly, including case. The result points into kDefinitions, which ForMaterial
// relies on to work out an index; null means no such name.
const ShaderDefinition* ShaderLibrary::Find(std::string_view shaderName) {
  for (const ShaderDefinition& d : kDefinitions)
    if (d.name == shaderName) return &d;
  return nullptr;
}

ShaderLibrary::Entry ShaderLibrary::ForMaterial(std::string_view shaderName) {
  const ShaderDefinition* d = Find(shaderName);
  if (!d) {
    // insert reports true just the first time a name goes in, so a material drawn every frame logs
    // a single line.
    if (reportedUnknown_.insert(std::string(shaderName)).second)
      Log::Error("Renderer: unknown shader \"" + std::string(shaderName) + "\", drawn as " +
                 std::string(kFallback));
    // kFallback has to remain a name in kDefinitions, or d would be null here.
    d = Find(kFallback);
  }
  // The distance from the start of the table is the index: "GlobeLights" gives 2. Unknown names
  // all land on the slot of "Standard" and share its program.
  const size_t index = static_cast<size_t>(d - kDefinitions);
  if (materialPrograms_.size() <= index) materialPrograms_.resize(std::size(kDefinitions));
  auto& program = materialPrograms_[index];
  if (!program)
    program = std::make_unique<ShaderProgram>(d->name, shader_sources::kMeshVertex, d->fragment);
  return {d, program.get()};
}

const ShaderProgram& ShaderLibrary::Program(std::string_view name, std::string_view vertexSource,
                                            std::string_view fragmentSource) {
  // The name alone is the key: the sources matter only on the first call, and a second pair under
  // the same name would get the first program. The transparent comparison looks up a string_view
  // without building a string.
  auto it = programs_.find(name);
  if (it == programs_.end())
    it = programs_
             .emplace(std::string(name),
                      std::make_unique<ShaderProgram>(name, vertexSource, fragmentSource))
             .first;
  return *it->second;
}

}  // namespace kst
