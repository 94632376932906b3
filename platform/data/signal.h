#pragma once
// A minimal change signal: observers connect a callback and get a connection that disconnects
// when it goes away. It lets the store announce saves and field changes without knowing who
// listens (screens adapt it to their own observation machinery).

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform::data {

// Disconnects its callback when destroyed (or on `disconnect`). Move-only.
class Connection {
 public:
  Connection() = default;
  explicit Connection(std::function<void()> disconnect) : disconnect_(std::move(disconnect)) {}
  ~Connection() { disconnect(); }
  Connection(Connection&& other) noexcept : disconnect_(std::exchange(other.disconnect_, {})) {}
  Connection& operator=(Connection&& other) noexcept {
    if (this != &other) {
      disconnect();
      disconnect_ = std::exchange(other.disconnect_, {});
    }
    return *this;
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void disconnect() {
    if (auto d = std::exchange(disconnect_, {})) d();
  }
  bool isConnected() const { return static_cast<bool>(disconnect_); }

 private:
  std::function<void()> disconnect_;
};

template <class... Args>
class Signal {
 public:
  Signal() = default;
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;

  Connection connect(std::function<void(Args...)> callback) {
    auto slot = std::make_shared<Slot>(Slot{std::move(callback), true});
    slots_->push_back(slot);
    std::weak_ptr<std::vector<std::shared_ptr<Slot>>> list = slots_;
    return Connection([list, slot] {
      slot->connected = false;
      if (auto l = list.lock()) std::erase(*l, slot);
    });
  }

  // Callbacks may connect or disconnect while the signal is being emitted: the emission works
  // on a copy of the list and skips slots disconnected on the way.
  void emit(const Args&... args) const {
    if (slots_->empty()) return;
    auto copy = *slots_;
    for (const auto& slot : copy) {
      if (slot->connected) slot->callback(args...);
    }
  }

  bool empty() const { return slots_->empty(); }

 private:
  struct Slot {
    std::function<void(Args...)> callback;
    bool connected = true;
  };
  std::shared_ptr<std::vector<std::shared_ptr<Slot>>> slots_ =
      std::make_shared<std::vector<std::shared_ptr<Slot>>>();
};

}  // namespace platform::data
