#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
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
// Removing an absent handler and raising with no handler both do nothing. Handlers may add
// and remove handlers while the event is raised: one added runs from the next raise on, one
// removed does not run any more, not even later in the same raise. An event destroyed by
// one of its handlers stops the raise there. Raising allocates nothing.
template <class... Args>
class Event {
 public:
  using Function = std::function<void(Args...)>;

  Event() = default;
  // Copies get handlers of their own (same functions); a raise under way is not copied.
  Event(const Event& other) { CopyFrom(other); }
  Event& operator=(const Event& other) {
    if (this != &other) {
      Clear();
      CopyFrom(other);
    }
    return *this;
  }
  Event(Event&& other) noexcept { *this = std::move(other); }
  Event& operator=(Event&& other) noexcept {
    if (this != &other) {
      Clear();
      if (raises_ == nullptr && other.raises_ == nullptr) {
        handlers_ = std::move(other.handlers_);
        removed_ = std::exchange(other.removed_, 0);
        other.handlers_.clear();
      } else {
        CopyFrom(other);
        other.Clear();
      }
    }
    return *this;
  }
  ~Event() {
    for (Raise* r = raises_; r != nullptr; r = r->outer) r->alive = false;
  }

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
    RemoveLast([&](const Handler& h) { return h.token == token; });
  }

  template <class C>
  void Remove(C* object, void (C::*method)(Args...)) {
    const Key key = MakeKey(object, method);
    RemoveLast([&](const Handler& h) { return h.key == key; });
  }
  template <class C>
  void Remove(const C* object, void (C::*method)(Args...) const) {
    const Key key = MakeKey(object, method);
    RemoveLast([&](const Handler& h) { return h.key == key; });
  }

  // Removes every handler added as a member function of `object`.
  void RemoveAll(const void* object) {
    if (object == nullptr) return;
    for (const auto& h : handlers_) {
      if (!h->removed && h->key.bound && h->key.object == object) MarkRemoved(*h);
    }
    CompactIfIdle();
  }

  void Invoke(Args... args) const {
    const std::size_t count = handlers_.size();
    if (count == 0) return;
    RaiseGuard guard(*this);
    for (std::size_t i = 0; i < count && guard.raise.alive; ++i) {
      // Holds the handler while it runs, whatever the handler does to the event.
      const std::shared_ptr<Handler> h = handlers_[i];
      if (!h->removed) h->fn(args...);
    }
  }
  void operator()(Args... args) const { Invoke(args...); }

  std::size_t Count() const { return handlers_.size() - removed_; }
  bool Empty() const { return Count() == 0; }
  void Clear() {
    for (const auto& h : handlers_) {
      if (!h->removed) MarkRemoved(*h);
    }
    CompactIfIdle();
  }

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
    bool removed = false;
  };
  // A raise under way, on the raiser's stack.
  struct Raise {
    Raise* outer = nullptr;
    bool alive = true;  // false once the event is gone
  };
  // The event points at the guard's record only while the guard lives (its destructor takes
  // it back), which g++'s optimiser cannot see: its dangling-pointer warning is a false alarm.
#pragma GCC diagnostic push
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
  struct RaiseGuard {
    const Event* event;
    Raise raise;
    explicit RaiseGuard(const Event& e) : event(&e) {
      raise.outer = e.raises_;
      e.raises_ = &raise;
    }
    ~RaiseGuard() {
      if (!raise.alive) return;
      event->raises_ = raise.outer;
      if (event->raises_ == nullptr && event->removed_ > 0) event->Compact();
    }
    RaiseGuard(const RaiseGuard&) = delete;
    RaiseGuard& operator=(const RaiseGuard&) = delete;
  };
#pragma GCC diagnostic pop

  template <class C, class M>
  static Key MakeKey(C* object, M method) {
    static_assert(sizeof(M) <= 16, "member function pointer too large");
    Key key;
    key.object = static_cast<const void*>(object);
    std::memcpy(key.method.data(), &method, sizeof(M));
    key.bound = true;
    return key;
  }

  template <class Match>
  void RemoveLast(Match match) {
    for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
      if (!(*it)->removed && match(**it)) {
        MarkRemoved(**it);
        break;
      }
    }
    CompactIfIdle();
  }
  void MarkRemoved(Handler& h) const {
    h.removed = true;
    ++removed_;
  }
  // Removed handlers leave the list once no raise walks it.
  void CompactIfIdle() const {
    if (raises_ == nullptr && removed_ > 0) Compact();
  }
  void Compact() const {
    std::erase_if(handlers_, [](const auto& h) { return h->removed; });
    removed_ = 0;
  }
  void CopyFrom(const Event& other) {
    for (const auto& h : other.handlers_) {
      if (!h->removed)
        handlers_.push_back(std::make_shared<Handler>(Handler{h->fn, h->key, h->token}));
    }
  }

  EventToken Push(Function fn, Key key) {
    EventToken token{detail::nextEventToken.fetch_add(1, std::memory_order_relaxed) + 1};
    handlers_.push_back(std::make_shared<Handler>(Handler{std::move(fn), key, token}));
    return token;
  }

  mutable std::vector<std::shared_ptr<Handler>> handlers_;
  mutable std::size_t removed_ = 0;
  mutable Raise* raises_ = nullptr;
};

}  // namespace engine
