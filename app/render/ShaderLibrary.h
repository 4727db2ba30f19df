#pragma once

#include <array>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/render/ShaderProgram.h"

namespace kst {

enum class RenderQueue { Opaque, Transparent };
enum class BlendMode { Opaque, Alpha, Additive };
enum class PropertyKind { Texture, Float, Color };

// A material property a shader reads, with the value it takes when the material lacks it (for a
// texture: the colour of the one-pixel picture bound in its place). A texture's `presentUniform`,
// when named, tells the shader whether the material has the texture (1) or not (0).
struct ShaderProperty {
  std::string_view name;
  PropertyKind kind;
  std::array<float, 4> fallback;
  std::string_view presentUniform = {};
};

// A built-in shader that materials name.
struct ShaderDefinition {
  std::string_view name;
  std::string_view fragment;  // the vertex stage is shader_sources::kMeshVertex
  RenderQueue queue;
  BlendMode blend;
  bool twoSided;
  std::span<const ShaderProperty> properties;
  // Whether a mesh of this shader that is a regular grid may be drawn at a coarser level while
  // the view moves. Only for whole bodies whose pieces share an origin and reach (the globe's
  // halves), which then always coarsen alike: pieces of a terrain could leave cracks between
  // neighbours of different levels.
  bool coarsens = false;
};

// The programs for materials, found by the material's shader name, and the renderer's own
// programs (sky, post-processing, interface). Programs are compiled on first use and live as long
// as the library (and its OpenGL context).
class ShaderLibrary {
 public:
  struct Entry {
    const ShaderDefinition* definition;
    const ShaderProgram* program;
  };
  // The shader of that name; an unknown name is written to the error log once and drawn with
  // "Standard".
  Entry ForMaterial(std::string_view shaderName);
  // The globe's surface drawing its night lights and clouds in the same pass (the surface's
  // properties; the layers' maps are the renderer's to bind).
  Entry CombinedGlobe();
  // One of the renderer's own programs, by a name of the renderer's choosing.
  const ShaderProgram& Program(std::string_view name, std::string_view vertexSource,
                               std::string_view fragmentSource);

  static const ShaderDefinition* Find(std::string_view shaderName);
  static constexpr std::string_view kFallback = "Standard";

 private:
  std::map<std::string, std::unique_ptr<ShaderProgram>, std::less<>> programs_;
  std::vector<std::unique_ptr<ShaderProgram>> materialPrograms_;  // by definition index
  std::unique_ptr<ShaderProgram> combinedGlobe_;
  std::set<std::string, std::less<>> reportedUnknown_;
};

}  // namespace kst
