#include "engine/core/platform.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>

#include <cerrno>
#include <fstream>
#include <thread>

#include "engine/core/log.h"

extern char** environ;

namespace engine {

DeviceInfo DeviceInfo::Detect() {
  DeviceInfo info;
  utsname names{};
  if (::uname(&names) == 0) {
    info.operatingSystem = std::string(names.sysname) + " " + names.release + " " + names.machine;
  } else {
    info.operatingSystem = "Unknown";
  }
  std::ifstream product("/sys/devices/virtual/dmi/id/product_name");
  if (!std::getline(product, info.deviceModel) || info.deviceModel.empty()) {
    info.deviceModel = "Desktop";
  }
  return info;
}

bool UrlOpener::Open(const std::string& url) const {
  // An address starting with '-' would be read by the opener as an option.
  if (url.empty() || url.front() == '-') {
    log::Error("refusing to open the address \"{}\"", url);
    return false;
  }
  opened_.push_back(url);
  if (observer_) {
    observer_(url);
    return true;
  }
  std::vector<char*> argv{const_cast<char*>(program_.c_str()), const_cast<char*>(url.c_str()),
                          nullptr};
  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    log::Error("cannot start {} to open an address", program_);
    return false;
  }
  // The opener may run for a while; reap it off the main thread so it leaves no zombie.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

NetworkReachability Network::Reachability() const {
  if (forced_) return forcedValue_;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
  NetworkReachability result = NetworkReachability::NotReachable;
  for (ifaddrs* it = list; it != nullptr; it = it->ifa_next) {
    if (it->ifa_addr == nullptr) continue;
    if ((it->ifa_flags & IFF_UP) && !(it->ifa_flags & IFF_LOOPBACK)) {
      result = NetworkReachability::ReachableViaLocalAreaNetwork;
      break;
    }
  }
  ::freeifaddrs(list);
  return result;
}

}  // namespace engine
