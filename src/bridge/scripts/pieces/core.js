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

  // What the shell hands to runCallbacks, four entries per callback run: the
  // kind below, the callback id, the channel index and the value.
  const LITERAL = 0; // the value as it is
  const PARSED = 1; // a JSON text, parsed here
  const MESSAGE = 2; // a channel message
  const RAW_MESSAGE = 3; // a channel message of bytes, given as numbers
  const END = 4; // the end of a channel

  function callbackValue(kind, index, value) {
    switch (kind) {
      case PARSED:
        return JSON.parse(value);
      case MESSAGE:
        return { message: value, index };
      case RAW_MESSAGE:
        return { message: new Uint8Array(value).buffer, index };
      case END:
        return { end: true, index };
      default:
        return value;
    }
  }

  // The shell's answers and channel messages of one turn, in order. The shell
  // calls this with one JSON argument, a script the engine runs without
  // compiling it. Each run has its own guard: a callback that throws is
  // reported to the page and the runs after it still happen.
  function runCallbacks(runs) {
    for (let i = 0; i + 3 < runs.length; i += 4) {
      try {
        runCallback(runs[i + 1], callbackValue(runs[i], runs[i + 2], runs[i + 3]));
      } catch (e) {
        try {
          reportError(e);
        } catch (_) {}
      }
    }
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
  define('runCallbacks', runCallbacks);
  define('callbacks', callbacks);
  define('invoke', invoke);
})();
