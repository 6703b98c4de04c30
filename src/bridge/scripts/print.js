window.print = function () {
  return window.__KOVRA_INTERNALS__.invoke('plugin:webview|print');
};
