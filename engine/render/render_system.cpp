/*
 * Turns the state of the render world into a frame and hands it to the back-end. RenderFrame, run
 * by the Render hook, calls Gather, which orders the cameras, fills a pass for each through
 * GatherPass and adds the overlay; screenshots are served after drawing. Draw items hold raw
 * pointers, so meshes and materials have to outlive the use of the packet. Passes, sort buffers
 * and line meshes are reused, which is why a packet is good only until the next Gather.
 */
#include "engine/render/render_system.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/frustum.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"

namespace engine::render {
namespace {

// Owns the render system inside the engine's service table.
struct RenderSystemSlot {
  std::unique_ptr<RenderSystem> system;
};

bool LayerVisible(const Camera& camera, const SceneObject& object) {
  const int layer = object.Layer();
  // A layer outside 0..31 is not tested against the mask and counts as visible to any camera.
  // Layer 5 is visible when bit 5 of the mask, value 32, is set.
  if (layer < 0 || layer > 31) return true;
  return (camera.cullingMask >> static_cast<unsigned>(layer)) & 1u;
}

}  // namespace

RenderSystem& RenderSystem::Attach(Engine& engine, std::unique_ptr<RenderBackend> backend) {
  auto& slot = engine.Service<RenderSystemSlot>();
  // A second call keeps the first system, and the back-end passed to it is destroyed with the
  // argument.
  if (!slot.system) slot.system = std::make_unique<RenderSystem>(engine, std::move(backend));
  return *slot.system;
}

RenderSystem* RenderSystem::Find(Engine& engine) {
  auto* slot = engine.FindService<RenderSystemSlot>();
  return slot ? slot->system.get() : nullptr;
}

RenderSystem::RenderSystem(Engine& engine, std::unique_ptr<RenderBackend> backend)
    : engine_(&engine), world_(&RenderWorld::Of(engine)), backend_(std::move(backend)) {
  world_->SetScreenSize(backend_->ScreenSize());
  hook_ = engine.AddHook(FrameStage::Render, [this] { RenderFrame(); });
}

RenderSystem::~RenderSystem() {
  // The hook captures this object, so it must not stay registered once the object is gone.
  engine_->RemoveHook(FrameStage::Render, hook_);
}

void RenderSystem::GatherPass(const Camera& camera, CameraPass& pass) {
  pass.targetSize = camera.TargetSize();
  pass.viewport = camera.PixelRect();
  pass.target = camera.targetTexture.get();
  pass.view = camera.ViewMatrix();
  pass.projection = camera.ProjectionMatrix();
  pass.position = camera.GetTransform().Position();
  pass.clear = camera.clearFlags;
  pass.background = camera.backgroundColor;
  pass.nearPlane = camera.nearClipPlane;
  pass.farPlane = camera.farClipPlane;
  const Frustum frustum(pass.projection * pass.view);
  const glm::vec3 eye = pass.position;
  const glm::vec3 forward = camera.GetTransform().Forward();

  auto add = [&](const Mesh* mesh, const Material* material, const glm::mat4& model) {
    if (mesh == nullptr || material == nullptr || mesh->indices.empty()) return;
    if (!frustum.Visible(mesh->GetBounds(), model)) return;
    DrawItem item{mesh, material, model, 0.0f};
    const glm::vec3 centre = glm::vec3(model * glm::vec4(mesh->GetBounds().Center(), 1.0f));
    // Depth along the view direction, not the straight distance: a centre 10 ahead and 3 to the
    // side counts as 10. Behind the eye it is negative.
    item.distance = glm::dot(centre - eye, forward);
    // An opaque material whose queue is 3000 or more joins the blended list and its back-to-front
    // order; a blended one goes there whatever its queue.
    if (material->blend == BlendMode::Opaque && material->Queue() < kTransparentQueue) {
      pass.opaque.push_back(item);
    } else {
      pass.transparent.push_back(item);
    }
  };

  auto addRenderer = [&](MeshRenderer& r) {
    if (!LayerVisible(camera, r.Object())) return;
    add(r.mesh.get(), r.material.get(), r.GetTransform().LocalToWorld());
  };
  world_->StaticRenderers().Query(frustum, addRenderer);
  for (MeshRenderer* r : world_->DynamicMeshRenderers()) addRenderer(*r);
  for (LineRenderer* l : world_->LineRenderers()) {
    if (!LayerVisible(camera, l->Object()) || l->PositionCount() < 2) continue;
    const Mesh* mesh = nullptr;
    // A horizontal line uses one cached mesh for all cameras; other lines depend on the eye
    // position and are built for each camera that shows them.
    if (l->alignment == LineAlignment::Horizontal) {
      mesh = &l->CachedMesh();
    } else {
      // The pool holds pointers, so growing it does not move meshes that earlier draw items
      // already point to.
      if (lineMeshesUsed_ == lineMeshes_.size()) lineMeshes_.push_back(std::make_unique<Mesh>());
      Mesh& m = *lineMeshes_[lineMeshesUsed_++];
      l->BuildMesh(m, eye);
      mesh = &m;
    }
    add(mesh, &l->EffectiveMaterial(), glm::mat4(1.0f));
  }
  for (TextMesh* t : world_->TextMeshes()) {
    if (!LayerVisible(camera, t->Object())) continue;
    const Mesh& mesh = t->GetMesh();
    add(&mesh, &t->GetMaterial(), t->GetTransform().LocalToWorld());
  }

  // Opaque: items of one mesh and material together (one instanced draw), the groups front
  // to back by their nearest item, so hidden fragments fail the depth test early.
  std::sort(pass.opaque.begin(), pass.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
    // Pointer order means nothing for drawing; it only brings equal pairs together. Distance comes
    // last, so each run starts with its nearest item.
    if (a.material != b.material) return a.material < b.material;
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    return a.distance < b.distance;
  });
  groups_.clear();
  for (std::size_t i = 0; i < pass.opaque.size();) {
    std::size_t j = i + 1;
    while (j < pass.opaque.size() && pass.opaque[j].mesh == pass.opaque[i].mesh &&
           pass.opaque[j].material == pass.opaque[i].material)
      ++j;
    // The range i..j excludes j. With A at distances 5 and 9 and B at 7 in one queue, the nearest
    // values are 5 and 7, and the final order is A5, A9, B7.
    groups_.push_back({pass.opaque[i].material->Queue(), pass.opaque[i].distance, i, j});
    i = j;
  }
  std::sort(groups_.begin(), groups_.end(), [](const Group& a, const Group& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    return a.nearest < b.nearest;
  });
  sorted_.clear();
  for (const Group& g : groups_) {
    sorted_.insert(sorted_.end(), pass.opaque.begin() + static_cast<std::ptrdiff_t>(g.begin),
                   pass.opaque.begin() + static_cast<std::ptrdiff_t>(g.end));
  }
  pass.opaque.swap(sorted_);
  // Blended: by queue, then back to front; additive items of one mesh and material stay
  // together where the order allows.
  // A stable order through an index sort into kept buffers (no temporary buffer per frame).
  const auto before = [](const DrawItem& a, const DrawItem& b) {
    const int qa = a.material->Queue(), qb = b.material->Queue();
    if (qa != qb) return qa < qb;
    const bool addA = a.material->blend == BlendMode::Additive;
    const bool addB = b.material->blend == BlendMode::Additive;
    if (addA != addB) return addA;  // additive glow first, then alpha
    // Added light sums up the same in any order, so additive items can be grouped by material and
    // mesh instead of by depth.
    if (addA) {
      if (a.material != b.material) return a.material < b.material;
      return a.mesh < b.mesh;
    }
    return a.distance > b.distance;
  };
  order_.resize(pass.transparent.size());
  for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<std::uint32_t>(i);
  std::sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) {
    const DrawItem& x = pass.transparent[a];
    const DrawItem& y = pass.transparent[b];
    if (before(x, y)) return true;
    if (before(y, x)) return false;
    // Neither goes first, so the gather index decides; std::sort alone would not keep the order of
    // ties.
    return a < b;
  });
  sortedTransparent_.clear();
  for (const std::uint32_t i : order_) sortedTransparent_.push_back(pass.transparent[i]);
  pass.transparent.swap(sortedTransparent_);
  if (pass.target == nullptr) {
    if (auto* debug = engine_->FindService<debug::DebugDraw>()) {
      pass.debugLines.assign(debug->Lines().begin(), debug->Lines().end());
    }
  }
}

CameraPass RenderSystem::SparePass() {
  CameraPass pass;
  if (spare_.empty()) return pass;
  CameraPass& old = spare_.back();
  // Only the vectors are taken over, and clearing them keeps their capacity; the other fields keep
  // the defaults of a new pass.
  pass.opaque = std::move(old.opaque);
  pass.transparent = std::move(old.transparent);
  pass.debugLines = std::move(old.debugLines);
  spare_.pop_back();
  pass.opaque.clear();
  pass.transparent.clear();
  pass.debugLines.clear();
  return pass;
}

const FramePacket& RenderSystem::Gather() {
  world_->SetScreenSize(backend_->ScreenSize());
  // Last frame's passes keep their buffers for this frame's, so a steady scene gathers
  // without allocating.
  for (auto& pass : frame_.passes) spare_.push_back(std::move(pass));
  frame_.passes.clear();
  // Reset once per frame and not per camera: passes of one frame must not share a line mesh, as
  // each is built for its own eye position.
  lineMeshesUsed_ = 0;
  frame_.screenSize = world_->ScreenSize();
  frame_.time = engine_->GetClock().UnscaledTime();
  frame_.globals = &world_->Globals();
  frame_.settings = &world_->Settings();

  cameras_.clear();
  for (Camera* c : world_->Cameras()) {
    if (c->IsActiveAndEnabled()) cameras_.push_back(c);
  }
  // Cameras with a target texture first, then by depth; an insertion sort keeps the order of
  // equals without a temporary buffer (there are few cameras).
  const auto earlier = [](const Camera* a, const Camera* b) {
    const bool ta = a->targetTexture != nullptr, tb = b->targetTexture != nullptr;
    if (ta != tb) return ta;
    return a->depth < b->depth;
  };
  for (std::size_t i = 1; i < cameras_.size(); ++i) {
    const Camera* c = cameras_[i];
    std::size_t j = i;
    // Only a strictly earlier camera moves forward, so with no targets the depths 1, 0a, 0b become
    // 0a, 0b, 1.
    for (; j > 0 && earlier(c, cameras_[j - 1]); --j) cameras_[j] = cameras_[j - 1];
    cameras_[j] = c;
  }
  for (const Camera* c : cameras_) {
    frame_.passes.push_back(SparePass());
    GatherPass(*c, frame_.passes.back());
    // A camera without visible area can be dropped only now, because GatherPass sets the viewport;
    // its buffers go back to the spares.
    if (frame_.passes.back().viewport.Empty()) {
      spare_.push_back(std::move(frame_.passes.back()));
      frame_.passes.pop_back();
    }
  }
  overlay_.Clear();
  world_->DrawOverlays(overlay_);
  frame_.overlay = &overlay_;
  return frame_;
}

void RenderSystem::PresentBeforeNextFrame(std::function<void()> present) {
  // A frame still waiting is shown through the old callback before that is replaced.
  PresentPending();
  present_ = std::move(present);
}

void RenderSystem::PresentPending() {
  if (!presentPending_) return;
  // Cleared before the call, so a nested or repeated call does not present the same frame twice.
  presentPending_ = false;
  if (present_) present_();
}

void RenderSystem::RenderFrame() {
  const FramePacket& frame = Gather();
  // The callback presents the previous frame; on the first frame nothing is pending and it does
  // nothing.
  backend_->RenderOffscreenFirst(frame, [this] { PresentPending(); });
  if (present_) {
    backend_->Flush();
    presentPending_ = true;
  }
  if (screenshots_.empty()) return;
  // Taken out first, so that a callback asking for another screenshot adds to the next frame's
  // list and not to the one being walked.
  auto pending = std::move(screenshots_);
  screenshots_.clear();
  Image image;
  // One read of the screen serves all requests of this frame.
  const bool have = backend_->ReadScreen(image);
  for (auto& s : pending) {
    std::optional<std::string> error;
    if (!have) {
      error =
          std::string("no picture to save: the ") + backend_->Name() + " renderer draws nothing";
    } else {
      error = WritePng(image, s.path);
    }
    if (error) {
      log::Error("Screenshot {} not written: {}", s.path.string(), *error);
    } else {
      log::Info("Screenshot written to {}", s.path.string());
    }
    if (s.done) s.done(error);
  }
}

void RenderSystem::RequestScreenshot(std::filesystem::path path, ScreenshotDone done) {
  screenshots_.push_back({std::move(path), std::move(done)});
}

}  // namespace engine::render
