#include "engine/core/browser_storage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The state lives in Module.nightfareStorage, where the page can watch it too: ready (the
// first read ended), busy (a write runs), again (write once more after it), writes (ended).
// clang-format off
EM_JS(void, MountStorage, (const char* path), {
  var folder = UTF8ToString(path);
  var state = { ready: false, busy: false, again: false, writes: 0, failed: "" };
  Module.nightfareStorage = state;
  try {
    FS.mkdirTree(folder);
    FS.mount(IDBFS, {}, folder);
  } catch (e) {
    state.failed = "cannot mount the browser storage at " + folder + ": " + e;
    console.error(state.failed);
    state.ready = true;
    return;
  }
  FS.syncfs(true, function(error) {
    if (error) {
      state.failed = "cannot read the browser storage: " + error;
      console.error(state.failed);
    }
    state.ready = true;
  });
});

EM_JS(int, StorageReady, (), {
  return Module.nightfareStorage && Module.nightfareStorage.ready ? 1 : 0;
});

EM_JS(void, WriteStorage, (), {
  var state = Module.nightfareStorage;
  if (!state || !state.ready) return;  // the first read would overwrite what is written now
  if (state.busy) {
    state.again = true;
    return;
  }
  var write = function() {
    state.busy = true;
    FS.syncfs(false, function(error) {
      state.busy = false;
      state.writes++;
      if (error) console.error("cannot write the browser storage: " + error);
      if (state.again) {
        state.again = false;
        write();
      }
    });
  };
  write();
});
// clang-format on
#endif

namespace engine::browser_storage {

#ifdef __EMSCRIPTEN__

namespace {

bool mounted = false;

}  // namespace

void Mount(const std::filesystem::path& folder) {
  if (mounted) return;
  mounted = true;
  MountStorage(folder.c_str());
}

bool Ready() {
  return !mounted || StorageReady() != 0;
}

void Persist() {
  if (mounted) WriteStorage();
}

#else

void Mount(const std::filesystem::path&) {}
bool Ready() {
  return true;
}
void Persist() {}

#endif

}  // namespace engine::browser_storage
