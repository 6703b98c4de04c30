// Entry (web view module): window.print goes to the shell.
window.print = function () {
  return window.__KOVRA_INTERNALS__.invoke('plugin:webview|print');
};
