/*
 * Feeds scene data through the triangulator and the hull builder and shows the result in a mesh
 * renderer. The first component reads its outline from transforms; the second spawns random copies
 * of a template, builds their hull and removes them again. Both still do their work when no filter
 * is set, but then store no mesh.
 */
#include "game/techart/geometry/geometry_tests.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/render/mesh_renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "game/techart/geometry/convexer.h"
#include "game/techart/geometry/simple_mesh.h"
#include "game/techart/geometry/triangulator.h"

namespace game::techart {

bool TriangulationTest::Execute() {
  std::vector<glm::vec3> points;
  points.reserve(transforms.size());
  // Entries must not be null. The order of transforms is the order of the outline.
  for (const engine::Transform* t : transforms) points.push_back(t->Position());
  const Triangulator::Result result = Triangulator::Triangulate(points);
  if (filter) {
    SimpleMesh mesh("Triangulation");
    mesh.AddVertices(points);
    mesh.AddNormals(std::vector<glm::vec3>(points.size(), glm::vec3(0, 0, -1)));
    // The vertices are already in, so the indices must be absolute; with four points, a relative 0
    // would become 4.
    mesh.AddTris(result.indices, true);
    filter->mesh = mesh.ToMesh(filter->mesh);
  }
  return result.complete;
}

void ConvexerTest::Generate() {
  engine::Engine& engine = GetEngine();
  engine::Random& random = engine.GetRandom();
  std::vector<engine::SceneObject*> copies;
  std::vector<engine::render::MeshRenderer*> filters;
  for (int i = 0; i < count; ++i) {
    engine::SceneObject& copy = engine.GetResources().Instantiate(cube, Object().GetScene());
    engine::Transform& t = copy.GetTransform();
    // Braced lists evaluate left to right, so each copy draws x, y, z, then three angles, then one
    // uniform scale. Reordering these changes the result for a given random sequence.
    t.SetPosition(
        {random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)});
    const glm::vec3 euler{random.Range(0.0f, 360.0f), random.Range(0.0f, 360.0f),
                          random.Range(0.0f, 360.0f)};
    t.SetRotation(glm::quat(glm::radians(euler)));
    t.SetLocalScale(glm::vec3(1.0f + random.Range(0.0f, 1.0f)));
    copies.push_back(&copy);
    if (auto* r = copy.AttachedInChildren<engine::render::MeshRenderer>(true)) filters.push_back(r);
  }
  engine::render::MeshPtr hull = Convexer::Execute(filters);
  // The copies must outlive the hull call, since filters points at their renderers.
  for (engine::SceneObject* copy : copies) engine.Scenes().DestroyImmediate(*copy);
  if (filter) filter->mesh = hull;
}

}  // namespace game::techart
