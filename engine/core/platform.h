#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// What the engine says about the device and its operating system.
struct DeviceInfo {
  std::string operatingSystem;  // e.g. "Linux 6.1.0-18-amd64 x86_64"
  std::string deviceModel;
  static DeviceInfo Detect();
};

enum class NetworkReachability { NotReachable, ReachableViaCarrier, ReachableViaLocalAreaNetwork };

// Opens an address in the desktop's browser or store. Runs the opener program with an
// argument vector (never through a shell), so the address cannot change the command.
class UrlOpener {
 public:
  using Observer = std::function<void(const std::string& url)>;

  // `program` is the opener ("xdg-open" by default); an observer, when set, receives the
  // address instead of a program being started (tests).
  explicit UrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}

  void SetObserver(Observer observer) { observer_ = std::move(observer); }
  // False when the address is empty, starts with '-' or the opener could not be started.
  bool Open(const std::string& url) const;
  const std::vector<std::string>& Opened() const { return opened_; }

 private:
  std::string program_;
  Observer observer_;
  mutable std::vector<std::string> opened_;
};

// Reachability as the engine reports it: a non-loopback interface that is up counts as LAN.
// Can be forced (tests, --offline).
class Network {
 public:
  NetworkReachability Reachability() const;
  void Force(NetworkReachability value) {
    forced_ = true;
    forcedValue_ = value;
  }

 private:
  bool forced_ = false;
  NetworkReachability forcedValue_ = NetworkReachability::NotReachable;
};

}  // namespace engine
