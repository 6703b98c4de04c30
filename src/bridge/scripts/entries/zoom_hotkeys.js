// Entry, when asked for: Ctrl (Cmd on macOS) with +, - and 0 zooms the web view.
(function () {
  const osName = __TEMPLATE_os_name__;
  const modifier = osName === 'macos' ? 'metaKey' : 'ctrlKey';
  let level = 1;

  function zoomTo(next) {
    level = Math.min(Math.max(next, 0.2), 10);
    window.__KOVRA_INTERNALS__.invoke('plugin:webview|set_webview_zoom', { value: level });
  }

  window.addEventListener('keydown', (event) => {
    if (!event[modifier]) return;
    if (event.key === '-') {
      zoomTo(level - 0.2);
    } else if (event.key === '=' || event.key === '+') {
      zoomTo(level + 0.2);
    } else if (event.key === '0') {
      zoomTo(1);
    }
  });

  window.addEventListener(
    'mousewheel',
    (event) => {
      if (!event.ctrlKey) return;
      event.preventDefault();
      zoomTo(event.deltaY < 0 ? level + 0.2 : level - 0.2);
    },
    { passive: false },
  );
})();
