// Piece of the bootstrap: turns a payload into a request body and its type.
function processIpcMessage(message) {
  // Binary payloads travel as the request body itself; a plain array of byte
  // values becomes bytes too (a fetch body would otherwise stringify it).
  if (message instanceof ArrayBuffer || ArrayBuffer.isView(message)) {
    return { contentType: 'application/octet-stream', data: message };
  }
  if (Array.isArray(message)) {
    return { contentType: 'application/octet-stream', data: Uint8Array.from(message) };
  }
  const data = JSON.stringify(message, (_key, value) => {
    if (value instanceof Map) return Object.fromEntries(value.entries());
    if (value instanceof Uint8Array) return Array.from(value);
    if (value instanceof ArrayBuffer) return Array.from(new Uint8Array(value));
    if (typeof value === 'object' && value !== null && '__KOVRA_TO_IPC_KEY__' in value) {
      return value['__KOVRA_TO_IPC_KEY__']();
    }
    return value;
  });
  return { contentType: 'application/json', data };
}
