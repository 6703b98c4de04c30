// The page side as the shell sets it up (the real internals, core, listener
// dispatch and unregister scripts), with a fake shell behind the bridge
// function: it records every call in its wire form and answers it.
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';

const scriptsDir = process.env.VORN_BRIDGE_SCRIPTS;

function run(relative, slots = {}) {
  let source = fs.readFileSync(path.join(scriptsDir, relative), 'utf8');
  for (const [slot, value] of Object.entries(slots)) source = source.replaceAll(slot, value);
  vm.runInThisContext(source, { filename: relative });
}

export const shell = {
  calls: [],
  nextListenerId: 0,
  // (cmd, args) => value, or throws the refusal value.
  answer: () => null,
  reset() {
    this.calls = [];
    this.answer = () => null;
  },
  // Runs the page's listeners of `event` as the shell's delivery script does.
  deliver(event, payload) {
    const listeners = window.__internal_unstable_listeners_object_id__?.[event] ?? {};
    const ids = Object.getOwnPropertyNames(listeners).map(Number);
    window.__internal_unstable_listeners_function_id__({ event, payload }, ids);
  },
};

function wireForm(payload) {
  const { contentType, data } = globalThis.processIpcMessage(payload);
  return contentType === 'application/json' ? JSON.parse(data) : Array.from(data);
}

// The shell's registration script for a new listener.
function registerPageListener(event, target, handlerId, id) {
  const registryName = '__internal_unstable_listeners_object_id__';
  if (window[registryName] === undefined) {
    Object.defineProperty(window, registryName, { value: Object.create(null) });
  }
  const registry = window[registryName];
  if (registry[event] === undefined) Object.defineProperty(registry, event, { value: Object.create(null) });
  Object.defineProperty(registry[event], String(id), { value: { target, handlerId }, configurable: true });
}

function shellAnswer(cmd, args) {
  if (cmd === 'plugin:event|listen') {
    shell.answer(cmd, args); // a refusal throws here
    const id = shell.nextListenerId++;
    registerPageListener(args.event, args.target, args.handler, id);
    return id;
  }
  return shell.answer(cmd, args);
}

export function installPage({ windowLabel = 'main', webviewLabel = 'main' } = {}) {
  globalThis.window = globalThis;
  run('entries/internals.js');
  run('pieces/process_ipc_message.js');
  run('entries/metadata.js', {
    __TEMPLATE_window_label__: JSON.stringify(windowLabel),
    __TEMPLATE_webview_label__: JSON.stringify(webviewLabel),
  });
  Object.defineProperty(window.__KOVRA_INTERNALS__, 'ipc', {
    value: (message) => {
      const args = wireForm(message.payload);
      shell.calls.push({ cmd: message.cmd, args });
      setTimeout(() => {
        let outcome;
        try {
          outcome = { id: message.callback, value: shellAnswer(message.cmd, args) };
        } catch (refusal) {
          outcome = { id: message.error, value: refusal };
        }
        window.__KOVRA_INTERNALS__.runCallback(outcome.id, outcome.value);
      }, 0);
    },
  });
  run('pieces/core.js');
  run('pieces/event_dispatcher.js');
  run('entries/path_constants.js', { __TEMPLATE_sep__: "'/'", __TEMPLATE_delimiter__: "':'" });
  run('entries/unlisten.js', {});
}

export const tick = () => new Promise((resolve) => setTimeout(resolve, 5));
