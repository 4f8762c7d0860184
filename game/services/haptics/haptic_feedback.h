#pragma once

#include <memory>
#include <mutex>
#include <vector>

namespace game::haptics {

// The haptic types the feedback library can play.
enum class HapticTypes {
  Selection,
  Success,
  Warning,
  Failure,
  LightImpact,
  MediumImpact,
  HeavyImpact,
  RigidImpact,
  SoftImpact,
  None,
};

// Where haptics are played.
class HapticBackend {
 public:
  virtual ~HapticBackend() = default;
  // `fallbackToVibration` asks for a plain vibration where the type cannot be played; the
  // game always passes false.
  virtual void Play(HapticTypes type, bool fallbackToVibration) = 0;
};

// The feedback library: one process-wide back-end (none plays nothing).
class HapticFeedback {
 public:
  HapticFeedback() = delete;
  static void SetBackend(std::shared_ptr<HapticBackend> backend);
  static std::shared_ptr<HapticBackend> Backend();
  static void Play(HapticTypes type, bool fallbackToVibration);
};

// Remembers what played and when (unscaled engine time; 0 without an engine), for tests and
// headless runs.
class HapticRecorder final : public HapticBackend {
 public:
  struct Entry {
    HapticTypes type;
    double time;
    bool fallbackToVibration;
  };
  void Play(HapticTypes type, bool fallbackToVibration) override;
  std::vector<Entry> Entries() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

// Writes what would play to the log (debug level), for headless runs.
class HapticLog final : public HapticBackend {
 public:
  void Play(HapticTypes type, bool fallbackToVibration) override;
};

// Rumbles the first attached game controller: light, medium and heavy impacts as short,
// medium and strong pulses; other types as a short pulse, None as nothing. Without a
// controller nothing plays (there is no plain vibration to fall back to).
class ControllerRumble final : public HapticBackend {
 public:
  ControllerRumble();
  ~ControllerRumble() override;
  ControllerRumble(const ControllerRumble&) = delete;
  ControllerRumble& operator=(const ControllerRumble&) = delete;

  void Play(HapticTypes type, bool fallbackToVibration) override;
  bool HasController();

 private:
  bool initialised_ = false;
  void* controller_ = nullptr;
};

}  // namespace game::haptics
