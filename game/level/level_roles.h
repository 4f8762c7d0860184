#pragma once

namespace game::level {

// Starts the current day (the level controller; called by the victory window).
class IStartable {
 public:
  virtual ~IStartable() = default;
  virtual void StartLevel() = 0;
};

// Advances to the next day without starting it.
class ILoadable {
 public:
  virtual ~ILoadable() = default;
  virtual void LoadNext() = 0;
};

// Told when observation starts and when a day ends.
class IObserver {
 public:
  virtual ~IObserver() = default;
  virtual void InitializeObserver() = 0;
  virtual void LevelEnd() = 0;
};

// The level-end notification.
class IObservable {
 public:
  virtual ~IObservable() = default;
  virtual void RegisterObserver(IObserver& observer) = 0;
  virtual void DeleteObserver(IObserver& observer) = 0;
  virtual void LevelEnd() = 0;
};

}  // namespace game::level
