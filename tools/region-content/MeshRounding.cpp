/*
 * Snaps a mesh's positions, normals and tangent directions in place to multiples of the given
 * steps.
 */
#include "tools/region-content/MeshRounding.h"

#include <cmath>

namespace kst {
namespace {

// With a step of 1/4096, 0.3 becomes 1229/4096.
float Rounded(float value, float step) {
  return step > 0 ? std::round(value / step) * step : value;
}

}  // namespace

void MeshRounding::Apply(MeshData& mesh, const Steps& steps) {
  for (glm::vec3& v : mesh.vertices)
    v = {Rounded(v.x, steps.x), Rounded(v.y, steps.y), Rounded(v.z, steps.z)};
  // Components are rounded separately without renormalising, so lengths can differ slightly from
  // 1.
  for (glm::vec3& n : mesh.normals)
    n = {Rounded(n.x, steps.normal), Rounded(n.y, steps.normal), Rounded(n.z, steps.normal)};
  for (glm::vec4& t : mesh.tangents)
    t = {Rounded(t.x, steps.tangent), Rounded(t.y, steps.tangent), Rounded(t.z, steps.tangent),
         t.w};
}

}  // namespace kst
