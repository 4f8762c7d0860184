#pragma once

#include <memory>

namespace physics_bench {

// One fixed step of the city with `cars` cars: per car the controller inputs and one box
// sweep, then the world's step with trigger tracking.
class BenchScene {
 public:
  virtual ~BenchScene() = default;
  virtual void Step() = 0;
  // Trigger enters and leaves seen so far (to check that the scenes do the same work).
  virtual long TriggerEvents() const = 0;
  virtual long ProbeHits() const = 0;
  virtual float MeanSpeed() const = 0;
};

// Our engine layer; `substeps` is the vehicles' sub-step count (below and above 1 m/s).
std::unique_ptr<BenchScene> MakeLayerScene(int cars, int substeps);

// How the raw scene is written. Stock: the stock vehicle raycaster (every object on the
// ray, the car's own body and the tile volumes too), trigger overlaps read from the contact
// manifolds of the narrowphase, the dynamic-tree broadphase, every box updated every step.
struct RawOptions {
  bool filteredRays = false;      // vehicle rays skip the own body and trigger volumes
  bool skipTriggerPairs = false;  // no narrowphase on trigger pairs; overlaps from the
                                  // broadphase pairs; static boxes not updated every step
  bool axisSweep = false;         // sweep-and-prune broadphase instead of the dynamic tree
  bool tiles = true;              // the 625 tile volumes (false: cars and barriers only)
};
std::unique_ptr<BenchScene> MakeRawScene(int cars, RawOptions options);

}  // namespace physics_bench
