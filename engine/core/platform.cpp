#include "engine/core/platform.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The address is passed as data (a string argument), never as code.
// clang-format off
EM_JS(int, OpenInBrowser, (const char* url), {
  if (typeof window == "undefined") return 0;
  return window.open(UTF8ToString(url), "_blank", "noopener,noreferrer") ? 1 : 0;
});
// The browser's own idea; node (the tests) has no navigator and counts as reachable.
EM_JS(int, BrowserOnline, (), {
  if (typeof navigator == "undefined" || navigator.onLine == undefined) return 1;
  return navigator.onLine ? 1 : 0;
});
// clang-format on
#else
#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>
#endif
#include <sys/utsname.h>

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
#ifdef __EMSCRIPTEN__
  // The browser opens it in a new tab; a blocked pop-up (or no window: node) is a failure.
  const int opened = OpenInBrowser(url.c_str());
  if (!opened) log::Error("the browser did not open an address");
  return opened != 0;
#else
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
#endif
}

NetworkReachability Network::Reachability() const {
  if (forced_) return forcedValue_;
#ifdef __EMSCRIPTEN__
  const bool online = BrowserOnline() != 0;
  return online ? NetworkReachability::ReachableViaLocalAreaNetwork
                : NetworkReachability::NotReachable;
#else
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
#endif
}

}  // namespace engine
