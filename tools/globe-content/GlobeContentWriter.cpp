/*
 * Builds the JSON descriptions of the globe content from the tables of libraries, material kinds
 * and scenes, and writes them out with a notice and a small HTML page. WriteAll drives it:
 * templates and scenes go to the bundle sources first, then the built-in assets and the bundle
 * description that refers to those files. Materials, textures and meshes are tied together by name
 * only, so the helpers that form names must agree with one another. The FileOf callback is what
 * lets the same material code serve both bundles and local files.
 */
#include "GlobeContentWriter.h"

#include <fstream>
#include <set>

namespace kst {
namespace {

using json = GlobeContentWriter::json;

std::string Str(std::string_view s) {
  return std::string(s);
}

// Texture sets that are not per level live in the shared bundle.
bool IsShared(std::string_view set) {
  // Such a set has no row in kTextureSets, so TextureFile would fail on it; ask here before
  // forming a file name.
  return set == "SpecNull";
}

// "globe_4K", "Surface" and 1 give "globe_4K_SurfaceEast". Slots appends the same hemisphere words
// to "globe_4K_Surface", so the two must change together.
std::string MaterialName(std::string_view owner, std::string_view kind, int hemisphere) {
  return Str(owner) + "_" + Str(kind) + Str(kHemispheres[hemisphere]);
}

// Slot 0 takes the eastern hemisphere, slot 1 the western one (list entry 0 feeds slot 1).
json Slots(const std::string& material) {
  return json::array({material + "East", material + "West"});
}

json Component(std::string_view type, json fields) {
  return json{{"type", Str(type)}, {"fields", std::move(fields)}};
}

}  // namespace

// Libraries() lists the 2K library first, so "2K" lands below the content folder and "4K" and "8K"
// below the work folder. BundleDescription takes its picture paths from here too.
std::filesystem::path GlobeContentWriter::TextureDir(std::string_view level) const {
  // The built-in library's level is read from files by the main scene; the others only travel
  // in bundles.
  if (level == Libraries().front().level) return out_ / "globe/textures" / Str(level);
  return work_ / "textures" / Str(level);
}

// Appends one material to `assets` and adds its textures to `textures`, keyed by name, so that
// materials using the same picture share one texture asset. Callers put the two lists together
// afterwards.
void GlobeContentWriter::AddMaterial(json& assets, json& textures, const std::string& name,
                                     const MaterialKind& kind, std::string_view level,
                                     int hemisphere, const FileOf& fileOf) {
  json texProps = json::object();
  std::pair<const char*, std::string_view> props[] = {
      {"_MainTex", kind.mainTex}, {"_SpecGlossMap", kind.specGlossMap}, {"_BumpMap", kind.bumpMap}};
  for (const auto& [prop, set] : props) {
    if (set.empty()) continue;
    // "Specular" at 4K for hemisphere 0 becomes "Specular4K_West", while a shared set keeps its
    // bare name, so both hemispheres end up with the same texture asset.
    std::string tex = IsShared(set) ? Str(set) : TextureName(set, level, hemisphere);
    texProps[prop] = tex;
    if (!textures.contains(tex)) {
      json t{{"kind", "Texture"}, {"name", tex}, {"file", fileOf(set, level, hemisphere)}};
      // Longitude wraps inside a hemisphere's picture only at the seams, where the other
      // hemisphere takes over: clamp so that filtering doesn't pull in the far edge.
      t["wrapMode"] = "Clamp";
      textures[tex] = t;
    }
  }
  json m{
      {"kind", "Material"}, {"name", name}, {"shader", Str(kind.shader)}, {"textures", texProps}};
  // Lights and clouds carry −1 and so get neither floats nor colours; a glossiness of 0 would
  // still be written.
  if (kind.glossiness >= 0) {
    m["floats"] = {{"_Glossiness", kind.glossiness}, {"_GlossMapScale", kind.glossiness}};
    m["colors"] = {{"_SpecColor", {0, 0, 0, 1}}, {"_MainColor", {1, 1, 1, 1}}};
  }
  assets.push_back(std::move(m));
}

// `folder` is put straight in front of the file name, so it is either empty, for files found by
// name in a bundle, or ends in a slash.
json GlobeContentWriter::MeshAsset(std::string_view mesh, const std::string& folder) {
  // Sub-mesh 0 is the eastern hemisphere, sub-mesh 1 the western one, matching the slots.
  return json{{"kind", "Mesh"},
              {"name", Str(mesh)},
              {"files", {folder + Str(mesh) + "_East.kmesh", folder + Str(mesh) + "_West.kmesh"}}};
}

// Builds the surface node with the lights and the clouds as its children. The material arguments
// are names without the hemisphere, which Slots completes. The cloud node's name is a parameter
// because the scenes call it "Glow" and the built-in template "Clouds".
json GlobeContentWriter::GlobeNode(const std::string& surfaceMaterial,
                                   const std::string& lightsMaterial,
                                   const std::string& cloudsMaterial, std::string_view cloudsNode) {
  auto layer = [](std::string_view name, std::string_view mesh, const std::string& material) {
    return json{{"name", Str(name)},
                {"components",
                 {Component("MeshFilter", {{"mesh", Str(mesh)}}),
                  Component("MeshRenderer", {{"materials", Slots(material)}})}}};
  };
  json globe = layer("globe", "GlobeSurface", surfaceMaterial);
  globe["children"] = {layer("Lights", "GlobeLights", lightsMaterial),
                       layer(cloudsNode, "GlobeClouds", cloudsMaterial)};
  return globe;
}

// Builds a template whose MaterialList follows the library's entries one to one, together with the
// assets it needs. `fileOf` decides whether the textures point to local files or to names in a
// bundle.
json GlobeContentWriter::LibraryTemplate(const Library& library, const FileOf& fileOf) const {
  json assets = json::array();
  json textures = json::object();
  json list = json::array();
  std::set<std::string> made;
  for (const auto& entry : library.entries) {
    std::string name = MaterialName(library.name, entry.kind, entry.hemisphere);
    list.push_back(name);
    // A repeated entry stays in the list, since positions count there, but makes no second
    // material: the 2K library has 12 entries and 6 materials.
    if (!made.insert(name).second) continue;
    AddMaterial(assets, textures, name, MaterialKindNamed(entry.kind), library.level,
                entry.hemisphere, fileOf);
  }
  // Textures go first, so that each material comes after the textures it names.
  json all = json::array();
  for (auto& [name, t] : textures.items()) all.push_back(t);
  for (auto& m : assets) all.push_back(m);
  return json{{"assets", all},
              {"templates",
               {{{"name", Str(library.name)},
                 {"components", {Component("MaterialLibrary", {{"MaterialList", list}})}}}}}};
}

// Builds a complete scene with its own materials, named after the scene. The `struct` keyword is
// needed because this method's name hides the type GlobeScene inside the class.
json GlobeContentWriter::GlobeScene(const struct GlobeScene& scene,
                                    const json& globeCameraOrbit) const {
  // Bare file names, the same ones that BundleDescription gives to the pictures in the bundles.
  // The shared check matters for the Aster scenes, whose surface uses SpecNull.
  FileOf bundleFile = [](std::string_view set, std::string_view level, int h) {
    return IsShared(set) ? Str(set) + ".png" : TextureFile(set, level, h);
  };
  json assets = json::array();
  json textures = json::object();
  std::string owner = Str(scene.scene);
  for (int h = 0; h < 2; ++h) {
    // The name says "Surface" whatever the kind: globeBorders_4K uses the kind BordersScene, yet
    // its material is "globeBorders_4K_SurfaceWest". GlobeNode below relies on that.
    AddMaterial(assets, textures, MaterialName(owner, "Surface", h),
                MaterialKindNamed(scene.surfaceKind), scene.level, h, bundleFile);
    AddMaterial(assets, textures, MaterialName(owner, "Lights", h), MaterialKindNamed("Lights"),
                scene.level, h, bundleFile);
    AddMaterial(assets, textures, MaterialName(owner, "Clouds", h), MaterialKindNamed("Clouds"),
                scene.level, h, bundleFile);
  }
  json all = json::array();
  for (auto& [name, t] : textures.items()) all.push_back(t);
  for (auto& m : assets) all.push_back(m);
  for (auto mesh : kMeshes) all.push_back(MeshAsset(mesh, ""));

  json globe = GlobeNode(owner + "_Surface", owner + "_Lights", owner + "_Clouds", "Glow");
  // The sun's pivot turns the light so that with the sun step's rotation 0 the light falls
  // straight onto longitude 0 (noon in Greenwich); the step sets the light's own angles.
  json sun{{"name", "Sun"},
           {"rotation", {0, -89, 0}},
           {"children",
            {{{"name", "Directional light"},
              {"components",
               {Component("Light",
                          {{"type", 0}, {"color", {1, 0.97, 0.92, 1}}, {"intensity", 1.1}})}}}}}};
  // The camera looks at longitude 10° E from 120 units away and clears to the star sky of the
  // main scene (the sun step turns it). It orbits and zooms about the globe's centre as the main
  // scene's globe camera does, and the user steers it as soon as the scene shows.
  json orbit = globeCameraOrbit;
  // Only these two fields are replaced in the copy; the rest stays as authored. The target is
  // found by name, so it must be that of the node added below.
  orbit["CameraTargetPointTransform"] = kCameraTargetNode;
  orbit["m_CameraControl"] = true;
  // 118.52 and 18.77 give a distance of about 120, and a yaw of 261°, counted from +Z towards +X,
  // points back at the origin. Position and rotation must therefore change together.
  json camera{{"name", "Camera"},
              {"position", {118.52, 0, 18.77}},
              {"rotation", {0, 261, 0}},
              {"components",
               {Component("Camera", {{"fieldOfView", 40},
                                     {"nearClipPlane", 1},
                                     {"farClipPlane", 2000},
                                     {"clearFlags", 0},
                                     {"backgroundColor", {0, 0, 0, 1}},
                                     {"isMain", true}}),
                Component("RotatingCamera", orbit)}}};
  json target{{"name", kCameraTargetNode}, {"position", {0, 0, 0}}};
  return json{{"assets", all}, {"nodes", {globe, sun, camera, target}}};
}

// Describes the first library's globe, the sky and the skybox for the main scene. File paths are
// relative to the "globe" folder, where WriteAll puts the result.
json GlobeContentWriter::BuiltinAssets() const {
  FileOf localFile = [](std::string_view set, std::string_view level, int h) {
    return "textures/" + Str(level) + "/" + TextureFile(set, level, h);
  };
  // A copy, because Libraries() returns a temporary vector and a reference to its first entry
  // would dangle.
  Library builtin = Libraries().front();
  json lib = LibraryTemplate(builtin, localFile);
  json assets = lib["assets"];
  for (auto mesh : kMeshes) assets.push_back(MeshAsset(mesh, "meshes/"));
  assets.push_back({{"kind", "Texture"}, {"name", "Sky"}, {"file", "sky/Sky.jpg"}});
  assets.push_back({{"kind", "Material"},
                    {"name", "Skybox"},
                    {"shader", "SkyPanorama"},
                    {"textures", {{"_MainTex", "Sky"}}},
                    {"floats", {{"_Rotation", 0}, {"_Exposure", 1}}}});
  json base = lib["templates"][0];
  // The library's component moves onto a new top node with the globe below it. The material names
  // are spelled out here, so they must follow the first library's name and MaterialName's form.
  json globeBase{{"name", "GlobeBase"},
                 {"components", base["components"]},
                 {"children",
                  {GlobeNode("MatLibrary_2K_Surface", "MatLibrary_2K_Lights",
                             "MatLibrary_2K_Clouds", "Clouds")}}};
  return json{{"assets", assets}, {"templates", {globeBase}}};
}

// Lists each bundle with its files and dependencies: the shared bundle, one per library and one
// per globe scene.
json GlobeContentWriter::BundleDescription() const {
  json bundles = json::array();
  // Paths are written relative to the bundle sources, with forward slashes: a 4K picture becomes
  // "../textures/4K/Surface4K_West.jpg". The "templates/" and "scenes/" paths further down are
  // already relative to that folder.
  auto rel = [&](const std::filesystem::path& p) {
    return std::filesystem::relative(p, SourcesDir()).generic_string();
  };
  auto image = [&](const std::filesystem::path& p) {
    return json{{"file", rel(p)}, {"name", p.filename().string()}};
  };
  json shared = json::array();
  for (auto mesh : kMeshes)
    for (int h = 0; h < 2; ++h) {
      auto file = Str(mesh) + "_" + Str(kHemispheres[h]) + ".kmesh";
      shared.push_back({{"file", rel(MeshDir() / file)}, {"name", file}});
    }
  shared.push_back(image(SkyFile()));
  shared.push_back(image(SpecNullFile()));
  shared.push_back({{"file", "DATA-SOURCES.txt"}, {"name", "DataSources"}, {"kind", "text"}});
  bundles.push_back({{"name", Str(kSharedBundle)}, {"assets", shared}});

  for (const auto& library : Libraries()) {
    json assets = json::array();
    assets.push_back({{"file", "templates/" + Str(library.name) + ".json"},
                      {"name", Str(library.name)},
                      {"kind", "template"}});
    // Keeps a picture from being listed twice in a bundle: the 12 entries of the 2K library come
    // down to 10 files.
    std::set<std::string> files;
    for (const auto& entry : library.entries) {
      const MaterialKind& kind = MaterialKindNamed(entry.kind);
      for (auto set : {kind.mainTex, kind.specGlossMap, kind.bumpMap}) {
        if (set.empty()) continue;
        // TextureFile fails on a set without a table row, so a library entry can't use a kind that
        // names SpecNull, such as AsterScene.
        auto file = TextureFile(set, library.level, entry.hemisphere);
        if (files.insert(file).second) assets.push_back(image(TextureDir(library.level) / file));
      }
    }
    bundles.push_back({{"name", BundleNameOf(library.name)}, {"assets", assets}});
  }
  for (const auto& scene : kGlobeScenes) {
    json deps = json::array();
    // A style library holds only its own pictures, so the base library is needed as well for the
    // lights, the clouds and any base maps. globeBorders_4K thus depends on matlibrary_borders4k,
    // matlibrary_4k and globe_shared; globe_4K needs just the last two.
    if (!scene.styleLibrary.empty()) deps.push_back(BundleNameOf(scene.styleLibrary));
    deps.push_back(BundleNameOf(BaseLibraryOf(scene.level)));
    deps.push_back(Str(kSharedBundle));
    bundles.push_back({{"name", Str(scene.bundle)},
                       {"dependencies", deps},
                       {"assets",
                        {{{"file", "scenes/" + Str(scene.scene) + ".json"},
                          {"name", Str(scene.scene)},
                          {"kind", "scene"}}}}});
  }
  return json{{"platform", "Linux"}, {"compressionLevel", 6}, {"bundles", bundles}};
}

bool GlobeContentWriter::Write(const std::filesystem::path& path, const std::string& text,
                               std::string& error) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << text;
  // Closing before the check flushes the buffer, so a write that fails only at that point, as on a
  // full disk, is still reported.
  out.close();
  if (!out) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

// Stops at the first file that fails and leaves those already written in place. The file names
// used here are the ones that BundleDescription lists, so both must change together.
bool GlobeContentWriter::WriteAll(const std::string& probeMarkerText,
                                  const std::filesystem::path& notice, const json& globeCameraOrbit,
                                  std::string& error) const {
  FileOf bundleFile = [](std::string_view set, std::string_view level, int h) {
    return TextureFile(set, level, h);
  };
  for (const auto& library : Libraries())
    if (!Write(SourcesDir() / "templates" / (Str(library.name) + ".json"),
               LibraryTemplate(library, bundleFile).dump(1), error))
      return false;
  for (const auto& scene : kGlobeScenes)
    if (!Write(SourcesDir() / "scenes" / (Str(scene.scene) + ".json"),
               GlobeScene(scene, globeCameraOrbit).dump(1), error))
      return false;
  std::ifstream in(notice, std::ios::binary);
  std::string noticeText((std::istreambuf_iterator<char>(in)), {});
  // A missing notice and an empty one both read as empty text, and either stops the run before the
  // remaining files are written.
  if (noticeText.empty()) {
    error = "cannot read the data-source notice " + notice.string();
    return false;
  }
  std::string page =
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Kestrane "
      "content</title></head>\n<body><p>" +
      probeMarkerText + "</p></body></html>\n";
  // The notice is written twice: the copy in the bundle sources is packed as "DataSources" into
  // the shared bundle, the other lies in the content folder.
  return Write(SourcesDir() / "DATA-SOURCES.txt", noticeText, error) &&
         Write(out_ / "DATA-SOURCES.txt", noticeText, error) &&
         Write(out_ / "globe/globe-assets.json", BuiltinAssets().dump(1), error) &&
         Write(SourcesDir() / "globe-bundles.json", BundleDescription().dump(1), error) &&
         Write(out_ / "server/_assetbundles/index.html", page, error);
}

}  // namespace kst
