// Entry (path module): the path separator and list delimiter.
Object.defineProperty(window.__KOVRA_INTERNALS__.plugins, 'path', {
  value: { sep: __TEMPLATE_sep__, delimiter: __TEMPLATE_delimiter__ },
});
