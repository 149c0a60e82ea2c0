#pragma once
// Splits the rows of a long pixel loop into bands over the threads of ThreadCount().
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace parallel_rows {

// A non-owning reference to a callable of signature R(Args...), valid for the call it is
// passed to.
template <class Signature> class TFunctionRef;
template <class R, class... Args> class TFunctionRef<R(Args...)> {
  public:
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, TFunctionRef> &&
             std::is_invocable_r_v<R, F&, Args...>) TFunctionRef(F&& callable)
        : object_(const_cast<void*>(static_cast<const void*>(std::addressof(callable)))),
          thunk_([](void* object, Args... args) -> R {
              return (*static_cast<std::remove_reference_t<F>*>(object))(args...);
          }) {}
    R operator()(Args... args) const { return thunk_(object_, args...); }

  private:
    void* object_;
    R (*thunk_)(void*, Args...);
};

using TRowWork = TFunctionRef<void(std::ptrdiff_t begin, std::ptrdiff_t end)>;
using TRowProgress = TFunctionRef<bool(float fraction)>;

// Below this many bytes of work a loop stays on the calling thread: waking the workers would
// cost more than they give.
inline constexpr std::ptrdiff_t kMinimumParallelBytes = std::ptrdiff_t(1) << 20;

bool RunRows(std::ptrdiff_t rows, std::ptrdiff_t bytesPerRow, std::ptrdiff_t step, TRowWork work,
             TRowProgress progress);

} // namespace parallel_rows

// Runs work(begin, end) over the rows 0..rows-1 in bands; every row is given to exactly one
// call, so a loop whose rows do not depend on each other gives the same bytes on any number of
// threads. bytesPerRow (the bytes a row reads and writes) decides whether threads pay off.
// Bands start at multiples of step (rows a kernel prefers to treat together; at least 1).
// progress(rows done / rows) is called on the calling thread only: after every row on one
// thread (a step is worked first, then its rows reported), after each band the calling thread
// finishes on several. When it answers false every band stops after its current rows and the
// answer is false; otherwise true.
template <class Work, class Progress>
bool ParallelRows(std::ptrdiff_t rows, std::ptrdiff_t bytesPerRow, Work&& work, Progress&& progress,
                  std::ptrdiff_t step = 1) {
    return parallel_rows::RunRows(rows, bytesPerRow, step, parallel_rows::TRowWork(work),
                                  parallel_rows::TRowProgress(progress));
}
