#pragma once

#include <memory>
#include <string>

namespace kst {

class Material;
class Mesh;
class Node;
class Texture;

// A scene shaped like the globe view for the rendering benchmarks: a sphere of radius 40 with
// 2K surface, specular, normal, night-light and cloud pictures, a 2K star panorama, the sun,
// 200 world-space labels on the sphere, an interface overlay of a dozen buttons, and a camera
// 120 units out.
class GlobeBenchScene {
 public:
  static constexpr int kLabels = 200;
  static constexpr int kButtons = 12;

  // Builds it in the current engine's active scene.
  void Build();
  // Turns the camera `degrees` about the globe's axis.
  void TurnCamera(float degrees);

  Node* camera = nullptr;
  Node* globe = nullptr;

 private:
  static std::shared_ptr<Mesh> Sphere(float radius, int rings, int segments);
  static std::shared_ptr<Texture> Picture(int width, int height, int seed);
};

}  // namespace kst
