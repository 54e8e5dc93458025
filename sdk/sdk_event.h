// An SDK callback list: handlers subscribe with +=, the provider invokes them all in order.
#pragma once

#include <functional>
#include <utility>
#include <vector>

template <typename... Args>
class SdkEvent {
 public:
  using Handler = std::function<void(Args...)>;

  SdkEvent& operator+=(Handler handler) {
    if (handler) handlers_.push_back(std::move(handler));
    return *this;
  }
  void Clear() { handlers_.clear(); }
  bool Empty() const { return handlers_.empty(); }

  void Invoke(Args... args) const {
    // A copy: a handler may subscribe more handlers while it runs.
    auto handlers = handlers_;
    for (const Handler& h : handlers) h(args...);
  }

 private:
  std::vector<Handler> handlers_;
};
