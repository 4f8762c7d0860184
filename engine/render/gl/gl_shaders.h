#pragma once

namespace engine::render::gl {

// GLSL sources (version line added by the loader: "330 core" on desktop, "300 es" on phones).
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;
extern const char* const kLineVertex;
extern const char* const kLineFragment;
extern const char* const kVignetteVertex;

}  // namespace engine::render::gl
