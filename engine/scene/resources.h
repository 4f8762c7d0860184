#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>

namespace engine {

class Scene;
class SceneObject;
class Transform;

// Built-in resources loaded by name: templates (named builders that make a fresh object
// hierarchy) and data assets (typed records, usually read from content/ on first load).
class Resources {
 public:
  using TemplateBuilder = std::function<SceneObject&(Scene& scene, Transform* parent)>;

  explicit Resources(std::filesystem::path contentFolder = {})
      : contentFolder_(std::move(contentFolder)) {}

  const std::filesystem::path& ContentFolder() const { return contentFolder_; }
  void SetContentFolder(std::filesystem::path folder) { contentFolder_ = std::move(folder); }

  void RegisterTemplate(const std::string& name, TemplateBuilder builder);
  bool HasTemplate(const std::string& name) const;
  // Runs the template's builder inside a lifecycle batch. Throws for an unknown name.
  SceneObject& Instantiate(const std::string& name, Scene& scene, Transform* parent = nullptr);

  // Registers how the data asset `name` of type T is made (called once, on first Load).
  template <class T>
  void RegisterAsset(const std::string& name, std::function<std::shared_ptr<T>()> loader) {
    loaders_[Key{name, std::type_index(typeid(T))}] = [loader]() -> std::shared_ptr<void> {
      return loader();
    };
  }
  // Registers an already made asset.
  template <class T>
  void AddAsset(const std::string& name, std::shared_ptr<T> asset) {
    assets_[Key{name, std::type_index(typeid(T))}] = std::move(asset);
  }
  // The asset, loaded once and shared. Throws std::runtime_error naming the asset when
  // there is none.
  template <class T>
  std::shared_ptr<T> Load(const std::string& name) {
    const Key key{name, std::type_index(typeid(T))};
    if (auto it = assets_.find(key); it != assets_.end())
      return std::static_pointer_cast<T>(it->second);
    auto loader = loaders_.find(key);
    if (loader == loaders_.end()) throw std::runtime_error("resource not found: " + name);
    auto asset = loader->second();
    assets_[key] = asset;
    return std::static_pointer_cast<T>(asset);
  }
  template <class T>
  bool Has(const std::string& name) const {
    const Key key{name, std::type_index(typeid(T))};
    return assets_.count(key) != 0 || loaders_.count(key) != 0;
  }

 private:
  struct Key {
    std::string name;
    std::type_index type;
    bool operator==(const Key& o) const { return name == o.name && type == o.type; }
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      return std::hash<std::string>()(k.name) ^ (k.type.hash_code() * 31);
    }
  };

  std::filesystem::path contentFolder_;
  std::unordered_map<std::string, TemplateBuilder> templates_;
  std::unordered_map<Key, std::function<std::shared_ptr<void>()>, KeyHash> loaders_;
  std::unordered_map<Key, std::shared_ptr<void>, KeyHash> assets_;
};

}  // namespace engine
