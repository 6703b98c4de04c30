// The page end of a stream of messages from the shell. Deliveries arrive as
// { index, message } or { index, end: true } and may overtake each other; the
// channel hands messages to `onmessage` in index order.
class Channel {
  #onmessage = () => {};
  #nextIndex = 0;
  #early = new Map();
  #endIndex = undefined;

  constructor(onmessage) {
    this.id = window.__KOVRA_INTERNALS__.transformCallback((delivery) => this.#receive(delivery));
    if (onmessage) this.#onmessage = onmessage;
  }

  get onmessage() {
    return this.#onmessage;
  }

  set onmessage(handler) {
    this.#onmessage = handler;
  }

  #receive(delivery) {
    const index = delivery.index;
    if (delivery.end) {
      if (index === this.#nextIndex) {
        this.#close();
      } else {
        this.#endIndex = index;
      }
      return;
    }
    if (index !== this.#nextIndex) {
      this.#early.set(index, delivery.message);
      return;
    }
    this.#deliver(delivery.message);
    while (this.#early.has(this.#nextIndex)) {
      const message = this.#early.get(this.#nextIndex);
      this.#early.delete(this.#nextIndex);
      this.#deliver(message);
    }
    if (this.#nextIndex === this.#endIndex) this.#close();
  }

  // The index moves on before the handler runs, so a throwing handler cannot
  // stall the messages behind it.
  #deliver(message) {
    this.#nextIndex += 1;
    if (!this.#onmessage) return;
    try {
      this.#onmessage(message);
    } catch (failure) {
      console.error(failure);
    }
  }

  #close() {
    window.__KOVRA_INTERNALS__.unregisterCallback(this.id);
  }

  __KOVRA_TO_IPC_KEY__() {
    return `__CHANNEL__:${this.id}`;
  }

  toJSON() {
    return this.__KOVRA_TO_IPC_KEY__();
  }
}

// Pages load this file as a plain script, which defines the class only; the
// page API bundles it as a module and takes the class from here.
if (typeof module === 'object' && module !== null) module.exports = Channel;
