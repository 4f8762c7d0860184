#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

namespace detail {
inline std::atomic<std::uint64_t> nextEventToken{0};
}

// Identifies a handler added to an Event, for removal.
struct EventToken {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(EventToken, EventToken) = default;
};

// A multicast callback. Handlers run in the order they were added; a handler added twice
// runs twice, and removing it once leaves one (the most recently added copy goes first).
// Removing an absent handler and raising with no handler both do nothing. Raising copies
// the handler list first, so handlers may add or remove handlers while it runs.
template <class... Args>
class Event {
 public:
  using Function = std::function<void(Args...)>;

  EventToken Add(Function fn) { return Push(std::move(fn), Key{}); }

  // A member function of an object, removable by the same pair.
  template <class C>
  EventToken Add(C* object, void (C::*method)(Args...)) {
    return Push([object, method](Args... args) { (object->*method)(args...); },
                MakeKey(object, method));
  }
  template <class C>
  EventToken Add(const C* object, void (C::*method)(Args...) const) {
    return Push([object, method](Args... args) { (object->*method)(args...); },
                MakeKey(object, method));
  }

  void Remove(EventToken token) {
    auto it = std::find_if(handlers_.rbegin(), handlers_.rend(),
                           [&](const auto& h) { return h->token == token; });
    if (it != handlers_.rend()) handlers_.erase(std::next(it).base());
  }

  template <class C>
  void Remove(C* object, void (C::*method)(Args...)) {
    RemoveKey(MakeKey(object, method));
  }
  template <class C>
  void Remove(const C* object, void (C::*method)(Args...) const) {
    RemoveKey(MakeKey(object, method));
  }

  // Removes every handler added as a member function of `object`.
  void RemoveAll(const void* object) {
    if (object == nullptr) return;
    std::erase_if(handlers_,
                  [&](const auto& h) { return h->key.bound && h->key.object == object; });
  }

  void Invoke(Args... args) const {
    if (handlers_.empty()) return;
    if (handlers_.size() == 1) {
      auto only = handlers_.front();
      only->fn(args...);
      return;
    }
    const auto snapshot = handlers_;
    for (const auto& h : snapshot) h->fn(args...);
  }
  void operator()(Args... args) const { Invoke(args...); }

  std::size_t Count() const { return handlers_.size(); }
  bool Empty() const { return handlers_.empty(); }
  void Clear() { handlers_.clear(); }

 private:
  struct Key {
    const void* object = nullptr;
    std::array<unsigned char, 16> method{};
    bool bound = false;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct Handler {
    Function fn;
    Key key;
    EventToken token;
  };

  template <class C, class M>
  static Key MakeKey(C* object, M method) {
    static_assert(sizeof(M) <= 16, "member function pointer too large");
    Key key;
    key.object = static_cast<const void*>(object);
    std::memcpy(key.method.data(), &method, sizeof(M));
    key.bound = true;
    return key;
  }

  void RemoveKey(const Key& key) {
    auto it = std::find_if(handlers_.rbegin(), handlers_.rend(),
                           [&](const auto& h) { return h->key == key; });
    if (it != handlers_.rend()) handlers_.erase(std::next(it).base());
  }

  EventToken Push(Function fn, Key key) {
    EventToken token{detail::nextEventToken.fetch_add(1, std::memory_order_relaxed) + 1};
    handlers_.push_back(std::make_shared<Handler>(Handler{std::move(fn), key, token}));
    return token;
  }

  std::vector<std::shared_ptr<Handler>> handlers_;
};

}  // namespace engine
