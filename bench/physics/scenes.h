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

enum class RawMode {
  Stock,  // stock vehicle raycaster, trigger overlaps from contact manifolds
  Tuned,  // vehicle rays that skip the own body and triggers, trigger pairs without
          // narrowphase, overlaps from the broadphase pairs
};
std::unique_ptr<BenchScene> MakeRawScene(int cars, RawMode mode);

}  // namespace physics_bench
