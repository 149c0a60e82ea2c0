#pragma once
#include <cstddef>
#include <memory>
#include <type_traits>

// A non-owning reference to a progress callback bool(float fraction): true goes on, false stops.
// Binds a plain function such as ProgressCallback or any callable that outlives the call it is
// passed to; empty means no progress reporting (always go on). Two words, cheap to pass by value.
class TProgressRef {
  public:
    TProgressRef() = default;
    TProgressRef(std::nullptr_t) {}
    TProgressRef(bool (*function)(float)) : function_(function) {}
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, TProgressRef> &&
             !std::is_pointer_v<std::decay_t<F>> && std::is_invocable_r_v<bool, F&, float>)
        TProgressRef(F&& callable)
        : object_(const_cast<void*>(static_cast<const void*>(std::addressof(callable)))),
          thunk_([](void* object, float fraction) -> bool {
              return (*static_cast<std::remove_reference_t<F>*>(object))(fraction);
          }) {}

    // Reports the fraction done; true when the work should go on.
    bool operator()(float fraction) const {
        if (thunk_) return thunk_(object_, fraction);
        return !function_ || function_(fraction);
    }

  private:
    bool (*function_)(float) = nullptr;
    void* object_ = nullptr;
    bool (*thunk_)(void*, float) = nullptr;
};
