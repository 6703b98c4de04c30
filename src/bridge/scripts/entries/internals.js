// Entry: the desktop marker and the internals object the other scripts fill.
Object.defineProperty(window, 'isKovra', { value: true });
if (window.__KOVRA_INTERNALS__ === undefined) {
  const internals = {};
  Object.defineProperty(internals, 'plugins', { value: {} });
  Object.defineProperty(window, '__KOVRA_INTERNALS__', { value: internals });
}
