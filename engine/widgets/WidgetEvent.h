#pragma once
// A list of callbacks invoked together (a button's onClick, a slider's onValueChanged).
#include <functional>
#include <vector>

namespace engine {

template <typename... Args>
class WidgetEvent {
  public:
    void AddListener(std::function<void(Args...)> fn) { listeners_.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }
    // Calls every listener in the order added; a listener may add or clear listeners.
    void Invoke(Args... args) {
        const auto copy = listeners_;
        for (const auto& fn : copy)
            if (fn) fn(args...);
    }

  private:
    std::vector<std::function<void(Args...)>> listeners_;
};

}  // namespace engine
