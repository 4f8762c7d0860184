/*
 * Maps property names to process-wide ids and reads back the global shader values stored under
 * them. The name table is shared by all ShaderGlobals objects and guarded by a mutex, while the
 * values belong to each object and have no lock.
 */
#include "engine/render/shader_globals.h"

#include <deque>
#include <mutex>

namespace engine::render {
namespace {

struct PropertyTable {
  std::mutex mutex;
  std::unordered_map<std::string, int> ids;
  // A deque keeps references to its elements valid when it grows at the end, so PropertyName can
  // return one after the lock is released.
  std::deque<std::string> names;
};

PropertyTable& Table() {
  static PropertyTable table;
  return table;
}

}  // namespace

int ShaderGlobals::PropertyToID(std::string_view name) {
  auto& t = Table();
  std::lock_guard lock(t.mutex);
  // The next id is the current number of names, so ids run 0, 1, 2 and double as indexes into
  // names.
  auto [it, added] = t.ids.try_emplace(std::string(name), static_cast<int>(t.names.size()));
  if (added) t.names.emplace_back(name);
  return it->second;
}

const std::string& ShaderGlobals::PropertyName(int id) {
  auto& t = Table();
  std::lock_guard lock(t.mutex);
  static const std::string none;
  if (id < 0 || static_cast<std::size_t>(id) >= t.names.size()) return none;
  return t.names[static_cast<std::size_t>(id)];
}

// Integers live in the same map: GetInt truncates this result, so a stored 2.7 reads as 2.
float ShaderGlobals::GetFloat(int id) const {
  auto it = floats_.find(id);
  return it == floats_.end() ? 0.0f : it->second;
}

glm::vec4 ShaderGlobals::GetVector(int id) const {
  auto it = vectors_.find(id);
  return it == vectors_.end() ? glm::vec4(0.0f) : it->second;
}

TexturePtr ShaderGlobals::GetTexture(int id) const {
  auto it = textures_.find(id);
  return it == textures_.end() ? nullptr : it->second;
}

}  // namespace engine::render
