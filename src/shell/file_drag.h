#pragma once
// One drag of files over a window, in the order pages hear of it: Enter once
// with the paths, Over for each move after that, then Drop (with the paths
// again) or Leave, once. Reports that would break that order give nothing.

#include <optional>
#include <string>
#include <vector>

#include "shell/shell_event.h"

namespace vorn::shell {

class FileDrag {
 public:
  FileDrag(std::string window, std::vector<std::string> paths);

  std::optional<DragDrop> enter(PhysicalPosition at);
  std::optional<DragDrop> over(PhysicalPosition at);
  std::optional<DragDrop> drop(PhysicalPosition at);
  std::optional<DragDrop> leave();

 private:
  enum class Stage { Outside, Inside, Ended };
  DragDrop event(DragPhase phase, PhysicalPosition at, bool withPaths) const;

  std::string window_;
  std::vector<std::string> paths_;
  Stage stage_ = Stage::Outside;
};

}  // namespace vorn::shell
