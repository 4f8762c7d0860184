#pragma once

namespace engine::render::gl {

// GLSL sources without their version line: the loader adds "#version 330 core". They keep to
// what GLSL ES 3.00 also has, so a phone build only changes that line.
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
