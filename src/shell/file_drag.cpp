/*
 * A stage that only moves forward, from Outside to Inside to Ended, decides which reports become
 * events; one that does not fit the stage gives nullopt. Ended is final, so the next drag needs a
 * new FileDrag.
 */
#include "shell/file_drag.h"

#include <utility>

namespace vorn::shell {

FileDrag::FileDrag(std::string window, std::vector<std::string> paths)
    : window_(std::move(window)), paths_(std::move(paths)) {}

// Without withPaths the list stays empty, which spares copying it on every move.
DragDrop FileDrag::event(DragPhase phase, PhysicalPosition at, bool withPaths) const {
  return DragDrop{
      .window = window_,
      .phase = phase,
      .paths = withPaths ? paths_ : std::vector<std::string>{},
      .position = at,
  };
}

std::optional<DragDrop> FileDrag::enter(PhysicalPosition at) {
  if (stage_ != Stage::Outside) return std::nullopt;
  stage_ = Stage::Inside;
  return event(DragPhase::Enter, at, true);
}

std::optional<DragDrop> FileDrag::over(PhysicalPosition at) {
  if (stage_ != Stage::Inside) return std::nullopt;
  return event(DragPhase::Over, at, false);
}

std::optional<DragDrop> FileDrag::drop(PhysicalPosition at) {
  if (stage_ != Stage::Inside) return std::nullopt;
  stage_ = Stage::Ended;
  return event(DragPhase::Drop, at, true);
}

// After a drop this gives nothing, as the drag has already ended.
std::optional<DragDrop> FileDrag::leave() {
  if (stage_ != Stage::Inside) return std::nullopt;
  stage_ = Stage::Ended;
  return event(DragPhase::Leave, PhysicalPosition{}, false);
}

}  // namespace vorn::shell
