// Piece of the init bundle: callbacks by random id, invoke and its helpers.
(function () {
  const internals = window.__KOVRA_INTERNALS__;
  const callbacks = new Map();

  function define(name, value) {
    Object.defineProperty(internals, name, { value });
  }

  // An id already in the table is drawn again: replacing its entry would hand
  // one call's answer to another call and leave the first one unanswered.
  const draw = new Uint32Array(1);
  function newCallbackId() {
    do {
      window.crypto.getRandomValues(draw);
    } while (callbacks.has(draw[0]));
    return draw[0];
  }

  function transformCallback(callback, once = false) {
    const id = newCallbackId();
    callbacks.set(id, (value) => {
      if (once) callbacks.delete(id);
      if (callback) return callback(value);
      return undefined;
    });
    return id;
  }

  function unregisterCallback(id) {
    callbacks.delete(id);
  }

  function runCallback(id, value) {
    const callback = callbacks.get(id);
    if (callback) return callback(value);
    console.warn(
      `[KOVRA] Couldn't find callback id ${id}. This can happen when the page was reloaded ` +
        'while the shell was still carrying out an asynchronous operation.',
    );
    return undefined;
  }

  function convertFileSrc(filePath, protocol = 'asset') {
    return `${protocol}://localhost/${encodeURIComponent(filePath)}`;
  }

  function invoke(cmd, payload = {}, options) {
    return new Promise((resolve, reject) => {
      const callback = transformCallback((value) => {
        resolve(value);
        unregisterCallback(error);
      }, true);
      const error = transformCallback((value) => {
        reject(value);
        unregisterCallback(callback);
      }, true);
      try {
        internals.ipc({ cmd, callback, error, payload, options });
      } catch (failure) {
        unregisterCallback(callback);
        unregisterCallback(error);
        reject(failure);
      }
    });
  }

  define('convertFileSrc', convertFileSrc);
  define('transformCallback', transformCallback);
  define('unregisterCallback', unregisterCallback);
  define('runCallback', runCallback);
  define('callbacks', callbacks);
  define('invoke', invoke);
})();
