(function () {
  // The key and the encoder live in this closure only: no property and no
  // exposed function's source text carries them. The platform name and the
  // channel fetch command are rendered here too; the sender treats every
  // command alike, so a channel fetch takes the scheme channel like any call.
  const osName = __TEMPLATE_os_name__;
  const fetchChannelDataCommand = __TEMPLATE_fetch_channel_data_command__;
  const invokeKey = __TEMPLATE_invoke_key__;
  const processIpcMessage = __RAW_process_ipc_message_fn__;

  // Set once the scheme channel has failed in this document; never reset.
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

  function readAnswer(response, callback, error) {
    const id = response.headers.get('Kovra-Response') === 'ok' ? callback : error;
    const contentType = (response.headers.get('Content-Type') || '').split(',')[0];
    switch (contentType) {
      case 'application/json':
        return response.json().then((value) => [id, value]);
      case 'text/plain':
        return response.text().then((value) => [id, value]);
      default:
        return response.arrayBuffer().then((value) => [id, value]);
    }
  }

  function sendOverScheme(message) {
    const { cmd, callback, error, payload, options } = message;
    const { contentType, data } = processIpcMessage(payload);
    const headers = new Headers((options && options.headers) || {});
    headers.set('Content-Type', contentType);
    headers.set('Kovra-Callback', String(callback));
    headers.set('Kovra-Error', String(error));
    headers.set('Kovra-Invoke-Key', invokeKey);
    fetch(internals().convertFileSrc(cmd, 'ipc'), { method: 'POST', body: data, headers })
      .then((response) => readAnswer(response, callback, error))
      .then(
        ([id, value]) => internals().runCallback(id, value),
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
