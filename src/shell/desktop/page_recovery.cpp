/*
 * Shell events drive one Page record per web view label: a failed load swaps in the unreachable
 * page and arms a timer, a commit ends that wait, and a process that died queues a reload. The
 * timer and networkAvailable both lead to retry, which acts only while waitingFor is set, so
 * whichever comes first uses up the wait. Delayed work carries the label and looks the view up
 * again, since the view may be gone by then.
 */
#include "shell/desktop/page_recovery.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "shell/desktop/built_in_page.h"

namespace vorn::shell {
namespace {

// Only these stand for a server the network may bring back. The engine
// reports addresses with their scheme in lower case.
bool webAddress(std::string_view url) {
  return url.starts_with("http://") || url.starts_with("https://");
}

}  // namespace

void PageRecovery::follow(const std::string& webview, std::string firstAddress, bool builtInPages) {
  // A label used again starts with fresh crash and retry counts, and a timer left from the earlier
  // view goes with its record.
  pages_.erase(webview);
  Page& page = pages_[webview];
  page.lastAddress = std::move(firstAddress);
  page.builtInPages = builtInPages;
}

PageRecovery::Page* PageRecovery::page(const std::string& webview) {
  auto it = pages_.find(webview);
  return it == pages_.end() ? nullptr : &it->second;
}

void PageRecovery::observe(const ShellEvent& event) {
  if (const auto* failure = std::get_if<LoadFailed>(&event)) return loadFailed(*failure);
  if (const auto* commit = std::get_if<DocumentCommitted>(&event)) return committed(*commit);
  if (const auto* gone = std::get_if<WebProcessGone>(&event)) return processGone(*gone);
  if (const auto* destroyed = std::get_if<WebViewDestroyed>(&event)) {
    pages_.erase(destroyed->webview);
  }
}

void PageRecovery::loadFailed(const LoadFailed& failure) {
  Page* page = this->page(failure.webview);
  WebView* view = shell_.webview(failure.webview);
  // These checks come before answer(), so a failure turned down here stays unanswered and the view
  // keeps what it has.
  if (!page || !view || !page->builtInPages || !webAddress(failure.url)) return;
  std::fprintf(stderr, "[VORN desktop] cannot reach %s: %s (%s)\n", failure.url.c_str(),
               std::string(plainReason(failure.failure)).c_str(), failure.detail.c_str());
  failure.answer();
  // A new failure replaces the earlier address and timer, but the schedule runs on: three failures
  // in a row wait 5, 10 and 20 s.
  stopWaiting(*page);
  page->waitingFor = failure.url;
  view->load(unreachablePageUrl(failure.url, failure.failure));
  page->retryTimer = platform_.startTimer(
      page->retries.nextPause(), [this, alive = liveness_.watch(), webview = failure.webview] {
        if (alive.alive()) retry(webview);
      });
}

// Any page other than the shell's own that commits ends the wait, whoever
// loaded it.
void PageRecovery::committed(const DocumentCommitted& commit) {
  Page* page = this->page(commit.webview);
  // The unreachable page commits as well; counting it would cancel the retry just armed and make
  // it the last address.
  if (!page || (page->builtInPages && isBuiltInPage(commit.url))) return;
  if (!commit.url.empty()) page->lastAddress = commit.url;
  stopWaiting(*page);
  page->retries.restart();
}

void PageRecovery::networkAvailable() {
  // Labels are gathered first, so no iteration over pages_ is under way when a load starts.
  std::vector<std::string> waiting;
  for (const auto& [webview, page] : pages_) {
    if (page.waitingFor) waiting.push_back(webview);
  }
  for (const auto& webview : waiting) retry(webview);
}

void PageRecovery::retry(const std::string& webview) {
  Page* page = this->page(webview);
  WebView* view = shell_.webview(webview);
  if (!page || !page->waitingFor || !view) return;
  // Copied because stopWaiting empties the optional it comes from.
  const std::string address = *page->waitingFor;
  stopWaiting(*page);
  view->load(address);
}

void PageRecovery::stopWaiting(Page& page) {
  page.waitingFor.reset();
  page.retryTimer.reset();
}

void PageRecovery::processGone(const WebProcessGone& gone) {
  // Ended on the program's own request: nothing to recover from.
  if (gone.requested) return;
  // Not from inside the platform's report: the view is still winding down.
  shell_.postToUi([this, alive = liveness_.watch(), webview = gone.webview] {
    if (alive.alive()) recoverFromCrash(webview);
  });
}

void PageRecovery::recoverFromCrash(const std::string& webview) {
  Page* page = this->page(webview);
  WebView* view = shell_.webview(webview);
  if (!page || !view) return;
  if (page->crashes.reloadAfterCrash(CrashBudget::Clock::now())) {
    std::fprintf(stderr, "[VORN desktop] the page's process ended; loading %s again\n",
                 page->lastAddress.c_str());
    view->load(page->lastAddress);
    return;
  }
  std::fprintf(stderr, "[VORN desktop] the page's process keeps ending; showing the crash page\n");
  // A view without built-in pages gets no further load here once the budget refuses.
  if (page->builtInPages) view->load(crashPageUrl(page->lastAddress));
}

}  // namespace vorn::shell
