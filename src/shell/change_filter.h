#pragma once
// Platforms report some values again and again (every configure of a window
// carries its size and place); pages hear of a value only when it differs
// from the one they saw last.

#include <optional>
#include <utility>

namespace vorn::shell {

template <typename T>
class ChangeFilter {
 public:
  ChangeFilter() = default;
  // `known` is what was there before any report: it counts as seen.
  explicit ChangeFilter(T known) : last_(std::move(known)) {}

  // True when `now` differs from the last value seen; the first report
  // without a known value only sets it.
  bool changed(const T& now) {
    const bool differs = last_.has_value() && !(*last_ == now);
    last_ = now;
    return differs;
  }

 private:
  std::optional<T> last_;
};

}  // namespace vorn::shell
