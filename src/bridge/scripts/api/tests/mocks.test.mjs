// The test aids outside the shell, where nothing defined the internals object.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { api } from '../index.ts';

globalThis.window = globalThis;
const { app, core, mocks, window: win, event } = api;

test('mockIPC answers calls through the given function, with the arguments sent', async () => {
  const seen = [];
  mocks.mockIPC((cmd, args) => {
    seen.push([cmd, args]);
    if (cmd === 'plugin:event|listen') return 1;
    return cmd === 'plugin:app|name' ? 'Mocked' : null;
  });
  assert.equal(await app.getName(), 'Mocked');
  await event.listen('x', () => {});
  assert.deepEqual(seen[0], ['plugin:app|name', {}]);
  assert.equal(seen[1][0], 'plugin:event|listen');
  assert.equal(typeof seen[1][1].handler, 'number');
});

test('mockWindows and mockConvertFileSrc replace the labels and the URL form', () => {
  mocks.mockWindows('editor', 'other');
  assert.equal(win.getCurrentWindow().label, 'editor');
  mocks.mockConvertFileSrc('windows');
  assert.equal(core.convertFileSrc('/a'), 'http://asset.localhost/%2Fa');
  mocks.mockConvertFileSrc('linux');
  assert.equal(core.convertFileSrc('/a', 'x'), 'x://localhost/%2Fa');
});

test('clearMocks removes what the aids installed', async () => {
  mocks.clearMocks();
  assert.equal(window.__KOVRA_INTERNALS__.invoke, undefined);
  assert.equal(window.__KOVRA_INTERNALS__.metadata, undefined);
  assert.throws(() => core.invoke('plugin:app|name'), TypeError);
});
