// Entry: the call sender. Rendered once at start-up with the bridge key, the
// platform name and the channel fetch command; tries the scheme transport
// first and moves to the message handler for good when it fails.
(function () {
  // The key and the encoder live in this closure only: no property and no
  // exposed function's source text carries them. The platform name and the
  // channel fetch command are rendered here too; the sender treats every
  // command alike, so a channel fetch takes the scheme transport like any call.
  const osName = __TEMPLATE_os_name__;
  const fetchChannelDataCommand = __TEMPLATE_fetch_channel_data_command__;
  const invokeKey = __TEMPLATE_invoke_key__;
  const processIpcMessage = __RAW_process_ipc_message_fn__;

  // Set once the scheme transport has failed in this document; never reset.
  let customProtocolIpcFailed = false;

  function internals() {
    return window.__KOVRA_INTERNALS__;
  }

  function sendOverPostMessage(message) {
    const { cmd, callback, error, payload, options } = message;
    const record = {
      cmd,
      callback,
      error,
      options: { ...options, customProtocolIpcBlocked: customProtocolIpcFailed },
      payload,
      __KOVRA_INVOKE_KEY__: invokeKey,
    };
    window.ipc.postMessage(processIpcMessage(record).data);
  }

  function readBody(response) {
    const contentType = (response.headers.get('Content-Type') || '').split(',')[0];
    switch (contentType) {
      case 'application/json':
        return response.json();
      case 'text/plain':
        return response.text();
      default:
        return response.arrayBuffer();
    }
  }

  function requestHeaders(options, contentType, callback, error) {
    const own = {
      'Content-Type': contentType,
      'Kovra-Callback': String(callback),
      'Kovra-Error': String(error),
      'Kovra-Invoke-Key': invokeKey,
    };
    // Most calls bring no headers of their own: a plain record then does.
    if (!options || !options.headers) return own;
    const headers = new Headers(options.headers);
    for (const name in own) headers.set(name, own[name]);
    return headers;
  }

  function sendOverScheme(message) {
    const { cmd, callback, error, payload, options } = message;
    const { contentType, data } = processIpcMessage(payload);
    const headers = requestHeaders(options, contentType, callback, error);
    let answerId = error;
    fetch(internals().convertFileSrc(cmd, 'ipc'), { method: 'POST', body: data, headers })
      .then((response) => {
        answerId = response.headers.get('Kovra-Response') === 'ok' ? callback : error;
        return readBody(response);
      })
      .then(
        (value) => internals().runCallback(answerId, value),
        (failure) => {
          console.warn(
            'IPC custom protocol failed, Kovra will now use the postMessage interface instead',
            failure,
          );
          customProtocolIpcFailed = true;
          sendIpcMessage(message);
        },
      );
  }

  function sendIpcMessage(message) {
    if (customProtocolIpcFailed) {
      sendOverPostMessage(message);
    } else {
      sendOverScheme(message);
    }
  }

  Object.defineProperty(window.__KOVRA_INTERNALS__, 'postMessage', {
    value: function postMessage(message) {
      sendIpcMessage(message);
    },
  });
})();
