/*
 * Keeps raw RGBA images for pages and reads them back by resource id. `new` wraps the pixels in an
 * ImageResource, stores it in the calling web view's table and replies with its id; `rgba` and
 * `size` look that id up again under the same label. A failed step ends the command with that
 * step's own text.
 */
#include "bridge/modules/image.h"

#include <cstdint>
#include <string>
#include <vector>

#include "bridge/dispatch/command_module.h"
#include "bridge/dispatch/forms/value_forms.h"
#include "bridge/dispatch/image_resource.h"

namespace vorn::bridge {

namespace {

// The program carries no image decoders; it takes raw pixels only.
Reply decodingNotEnabled(const CommandCall& call) {
  // Takes no arguments from the page, so the refusal is the same whatever was sent; for the
  // command `from_path` it begins "image from_path is only supported".
  return std::unexpected("image " + call.command +
                         " is only supported when image decoding is enabled, and it is not");
}

}  // namespace

std::unique_ptr<Module> makeImageModule(shell::Shell& shell, ResourceTables& resources) {
  using args::required;
  // The handlers copy this pointer, so `resources` must outlive the module.
  ResourceTables* tables = &resources;
  std::vector<CommandSpec> commands;

  commands.push_back(declare(
      "new", Runs::OnCaller,
      [tables](const CommandCall& call, std::vector<std::uint8_t> rgba, std::uint32_t width,
               std::uint32_t height) -> Reply {
        auto image = makeRgbaImage(std::move(rgba), width, height);
        if (!image) return std::unexpected(std::move(image.error()));
        // The table is picked by the caller's label, so the id has a meaning only together with
        // that label.
        auto rid = tables->tableFor(call.request.webviewLabel)
                       ->add(std::make_shared<ImageResource>(std::move(*image)));
        if (!rid) return std::unexpected(std::move(rid.error()));
        return Json(*rid);
      },
      required<std::vector<std::uint8_t>>("rgba"), required<std::uint32_t>("width"),
      required<std::uint32_t>("height")));

  commands.push_back(declare(
      "rgba", Runs::OnCaller,
      [tables](const CommandCall& call, ResourceId rid) -> Reply {
        auto image = tables->get<ImageResource>(call.request.webviewLabel, rid);
        if (!image) return std::unexpected(std::move(image.error()));
        return Json((*image)->image().rgba);
      },
      required<ResourceId>("rid")));

  commands.push_back(declare(
      "size", Runs::OnCaller,
      [tables](const CommandCall& call, ResourceId rid) -> Reply {
        auto image = tables->get<ImageResource>(call.request.webviewLabel, rid);
        if (!image) return std::unexpected(std::move(image.error()));
        const auto& pixels = (*image)->image();
        return toJson(shell::PhysicalSize{pixels.width, pixels.height});
      },
      required<ResourceId>("rid")));

  // Both names are declared with one handler, which tells them apart through `call.command`.
  commands.push_back(declare("from_bytes", Runs::OnCaller, decodingNotEnabled));
  commands.push_back(declare("from_path", Runs::OnCaller, decodingNotEnabled));

  return std::make_unique<CommandModule>("image", shell, std::move(commands));
}

}  // namespace vorn::bridge
