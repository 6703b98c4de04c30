#include "app/shell_events.h"

#include <gtest/gtest.h>

#include <memory>

#include "fakes/fake_shell.h"

namespace vorn::app {
namespace {

struct Marker : bridge::Resource {};

// Adds a resource to the web view's table and keeps only a weak hold on it.
std::weak_ptr<bridge::Resource> holdFor(bridge::ResourceTables& tables, std::string_view webview) {
  auto resource = std::make_shared<Marker>();
  EXPECT_TRUE(tables.tableFor(webview)->add(resource));
  return resource;
}

TEST(ShellEvents, PageResourcesGoWithTheirWebViewAndAllGoAtExit) {
  testing::FakeShell shell;
  bridge::ResourceTables resources([] { return 7u; });
  shell.setObserver(releaseResourcesWithTheirOwners(resources));
  shell::WindowSpec main;
  main.label = "main";
  shell::WebViewSpec mainView;
  mainView.label = "main";
  ASSERT_TRUE(shell.createWindow(main, mainView));
  shell::WindowSpec second = main;
  second.label = "second";
  shell::WebViewSpec secondView;
  secondView.label = "second";
  ASSERT_TRUE(shell.createWindow(second, secondView));

  const auto onMain = holdFor(resources, "main");
  const auto onSecond = holdFor(resources, "second");
  shell.window("second")->requestClose();
  EXPECT_TRUE(onSecond.expired());
  EXPECT_FALSE(onMain.expired());

  shell.quit();
  EXPECT_TRUE(onMain.expired());
}

}  // namespace
}  // namespace vorn::app
