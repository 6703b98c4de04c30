// The page API's own behaviour on the page side the shell builds: the calls
// answered at once, event listeners and their removal, close requests, the
// size and position classes, plugin listeners, and the test aids refusing to
// work inside the shell.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { installPage, shell, tick } from './fake_internals.mjs';
import { api } from '../index.ts';

installPage({ windowLabel: 'main', webviewLabel: 'main' });
const { core, dpi, event, image, mocks, path, webview, webviewWindow, window: win } = api;

const commands = () => shell.calls.map((call) => call.cmd);
const registry = () => window.__internal_unstable_listeners_object_id__;

test('answered at once without a call: current window and web view, path constants, isKovra, conversions', () => {
  shell.reset();
  assert.equal(win.getCurrentWindow().label, 'main');
  const current = webview.getCurrentWebview();
  assert.deepEqual([current.label, current.window.label], ['main', 'main']);
  assert.equal(webviewWindow.getCurrentWebviewWindow().label, 'main');
  assert.deepEqual([path.sep(), path.delimiter()], ['/', ':']);
  assert.equal(core.isKovra(), true);
  assert.equal(core.convertFileSrc('/a b'), 'asset://localhost/%2Fa%20b');
  assert.equal(core.convertFileSrc('/a', 'stream'), 'stream://localhost/%2Fa');
  assert.equal(typeof core.transformCallback(() => {}), 'number');
  assert.deepEqual([image.transformImage(null), image.transformImage('p'), image.transformImage(new image.Image(3))], [null, 'p', 3]);
  assert.deepEqual(commands(), []);
});

test('dpi: construction forms, conversions and wire forms', () => {
  const forms = [new dpi.LogicalSize(2, 3), new dpi.LogicalSize({ width: 2, height: 3 }), new dpi.LogicalSize({ Logical: { width: 2, height: 3 } })];
  for (const size of forms) assert.deepEqual([size.type, size.width, size.height], ['Logical', 2, 3]);
  const physical = new dpi.LogicalSize(2, 3).toPhysical(1.5);
  assert.ok(physical instanceof dpi.PhysicalSize);
  assert.deepEqual([physical.type, physical.width, physical.height], ['Physical', 3, 4.5]);
  const back = new dpi.PhysicalSize({ Physical: { width: 3, height: 4.5 } }).toLogical(1.5);
  assert.deepEqual([back.type, back.width, back.height], ['Logical', 2, 3]);
  const position = new dpi.PhysicalPosition(-4, 6).toLogical(2);
  assert.deepEqual([position.type, position.x, position.y], ['Logical', -2, 3]);
  assert.deepEqual(new dpi.LogicalPosition({ x: 1, y: 2 }).toPhysical(2).toJSON(), { x: 2, y: 4 });
  assert.deepEqual(JSON.parse(JSON.stringify(new dpi.PhysicalSize(1, 2))), { width: 1, height: 2 });
  assert.deepEqual(new dpi.Size(new dpi.LogicalSize(1, 2))[core.SERIALIZE_TO_IPC_FN](), { Logical: { width: 1, height: 2 } });
  assert.deepEqual(new dpi.Position(new dpi.PhysicalPosition(1, 2)).toJSON(), { Physical: { x: 1, y: 2 } });
  const wrapped = new dpi.Size(new dpi.LogicalSize(10, 20));
  assert.deepEqual(wrapped.toPhysical(2).toJSON(), { width: 20, height: 40 });
  assert.equal(wrapped.toLogical(2), wrapped.size);
  assert.deepEqual(new dpi.Position(new dpi.PhysicalPosition(8, 4)).toLogical(4).toJSON(), { x: 2, y: 1 });
});

test('listen delivers, and unlisten removes the page-side record before asking the shell', async () => {
  shell.reset();
  const seen = [];
  const unlisten = await event.listen('ping', (e) => seen.push(e));
  const [{ args }] = shell.calls;
  const id = Object.getOwnPropertyNames(registry().ping).map(Number).at(-1);
  shell.deliver('ping', { n: 1 });
  assert.deepEqual(seen, [{ event: 'ping', id, payload: { n: 1 } }]);

  shell.calls = [];
  const pending = unlisten();
  // Synchronously gone from the page: record and callback.
  assert.equal(registry().ping[id], undefined);
  assert.equal(window.__KOVRA_INTERNALS__.callbacks.has(args.handler), false);
  await pending;
  assert.deepEqual(shell.calls, [{ cmd: 'plugin:event|unlisten', args: { event: 'ping', eventId: id } }]);
  shell.deliver('ping', { n: 2 });
  assert.equal(seen.length, 1);
});

test('once unlistens on the first delivery, before its handler runs', async () => {
  shell.reset();
  const order = [];
  await event.once('one', (e) => {
    order.push(['handler', e.payload, registry().one[e.id] === undefined]);
  });
  shell.calls = [];
  shell.deliver('one', 'a');
  shell.deliver('one', 'b');
  await tick();
  assert.deepEqual(order, [['handler', 'a', true]]);
  assert.deepEqual(commands(), ['plugin:event|unlisten']);
});

test('a refused listen leaves no callback behind', async () => {
  shell.reset();
  const before = window.__KOVRA_INTERNALS__.callbacks.size;
  shell.answer = () => {
    throw 'Command plugin:event|listen not allowed by ACL';
  };
  await assert.rejects(event.listen('x', () => {}), (e) => e === 'Command plugin:event|listen not allowed by ACL');
  assert.equal(window.__KOVRA_INTERNALS__.callbacks.size, before);
});

test('onCloseRequested destroys the window after the handler, unless it prevents that', async () => {
  const w = new win.Window('closer', { skip: true });
  for (const prevent of [false, true]) {
    shell.reset();
    const order = [];
    const unlisten = await w.onCloseRequested(async (e) => {
      assert.ok(e instanceof win.CloseRequestedEvent);
      await tick();
      order.push('handler done');
      if (prevent) e.preventDefault();
    });
    assert.deepEqual(shell.calls[0].args.target, { kind: 'Window', label: 'closer' });
    assert.equal(shell.calls[0].args.event, 'kovra://close-requested');
    shell.calls = [];
    shell.answer = (cmd) => {
      order.push(cmd);
      return null;
    };
    shell.deliver('kovra://close-requested', null);
    await tick();
    await tick();
    assert.deepEqual(order, prevent ? ['handler done'] : ['handler done', 'plugin:window|destroy']);
    if (!prevent) assert.deepEqual(shell.calls.at(-1).args, { label: 'closer' });
    await unlisten();
  }
});

test('resize, move, focus and drag events arrive as page-side values', async () => {
  shell.reset();
  const w = new win.Window('main', { skip: true });
  const seen = [];
  const unlistens = await Promise.all([
    w.onResized((e) => seen.push(['resized', e.payload])),
    w.onMoved((e) => seen.push(['moved', e.payload])),
    w.onFocusChanged((e) => seen.push(['focus', e.payload])),
    w.onDragDropEvent((e) => seen.push(['drag', e.payload])),
  ]);
  shell.deliver('kovra://resize', { width: 10, height: 20 });
  shell.deliver('kovra://move', { x: -1, y: 5 });
  shell.deliver('kovra://focus', null);
  shell.deliver('kovra://blur', null);
  shell.deliver('kovra://drag-enter', { paths: ['/a'], position: { x: 1, y: 2 } });
  shell.deliver('kovra://drag-over', { position: { x: 3, y: 4 } });
  shell.deliver('kovra://drag-drop', { paths: ['/a'], position: { x: 5, y: 6 } });
  shell.deliver('kovra://drag-leave', null);
  assert.ok(seen[0][1] instanceof dpi.PhysicalSize && seen[1][1] instanceof dpi.PhysicalPosition);
  assert.ok(seen[4][1].position instanceof dpi.PhysicalPosition);
  assert.deepEqual(JSON.parse(JSON.stringify(seen)), [
    ['resized', { width: 10, height: 20 }],
    ['moved', { x: -1, y: 5 }],
    ['focus', true],
    ['focus', false],
    ['drag', { type: 'enter', paths: ['/a'], position: { x: 1, y: 2 } }],
    ['drag', { type: 'over', position: { x: 3, y: 4 } }],
    ['drag', { type: 'drop', paths: ['/a'], position: { x: 5, y: 6 } }],
    ['drag', { type: 'leave' }],
  ]);
  shell.calls = [];
  for (const unlisten of unlistens) await unlisten();
  // The merged listeners drop every listener they made.
  assert.equal(commands().filter((cmd) => cmd === 'plugin:event|unlisten').length, 8);
});

test('created and error reach only the listeners of the same instance, never the shell', async () => {
  shell.reset();
  const outcomes = [];
  shell.answer = (cmd, args) => {
    if (args.options.label === 'taken') throw 'a window with label `taken` already exists';
    return null;
  };
  const made = new win.Window('fresh');
  const failed = new webviewWindow.WebviewWindow('taken');
  const other = new win.Window('fresh', { skip: true });
  await made.once('kovra://created', (e) => outcomes.push(['made', e.event, e.payload]));
  await failed.listen('kovra://error', (e) => outcomes.push(['failed', e.event, e.payload]));
  await other.listen('kovra://created', () => outcomes.push(['other']));
  await tick();
  await made.emit('kovra://created');
  assert.deepEqual(outcomes, [
    ['made', 'kovra://created', undefined],
    ['failed', 'kovra://error', 'a window with label `taken` already exists'],
  ]);
  assert.deepEqual(commands(), ['plugin:window|create', 'plugin:webview|create_webview_window']);
});

test('addPluginListener falls back to the camel-case command and unregisters by channel id', async () => {
  shell.reset();
  shell.answer = (cmd) => {
    if (cmd === 'plugin:app|register_listener') throw 'Command register_listener not found';
    return null;
  };
  const listener = await core.addPluginListener('app', 'back-button', () => {});
  assert.deepEqual(commands(), ['plugin:app|register_listener', 'plugin:app|registerListener']);
  assert.deepEqual(shell.calls[1].args, { event: 'back-button', handler: `__CHANNEL__:${listener.channelId}` });
  assert.deepEqual([listener.plugin, listener.event], ['app', 'back-button']);

  shell.reset();
  shell.answer = (cmd) => {
    throw `Command ${cmd.split('|')[1]} not found`;
  };
  await assert.rejects(core.addPluginListener('app', 'back-button', () => {}), (e) => e === 'Command registerListener not found');
});

test('a channel created by the API delivers its messages in order', async () => {
  const got = [];
  const channel = new core.Channel((message) => got.push(message));
  window.__KOVRA_INTERNALS__.runCallback(channel.id, { index: 1, message: 'b' });
  window.__KOVRA_INTERNALS__.runCallback(channel.id, { index: 0, message: 'a' });
  assert.deepEqual(got, ['a', 'b']);
  assert.equal(JSON.stringify({ c: channel }), `{"c":"__CHANNEL__:${channel.id}"}`);
});

test('inside the shell every test aid fails: the members it would replace are read-only', () => {
  const invoke = window.__KOVRA_INTERNALS__.invoke;
  for (const aid of [() => mocks.mockIPC(() => null), () => mocks.mockWindows('x'), () => mocks.mockConvertFileSrc('linux'), () => mocks.clearMocks()]) {
    assert.throws(aid, TypeError);
  }
  assert.equal(window.__KOVRA_INTERNALS__.invoke, invoke);
  assert.equal(win.getCurrentWindow().label, 'main');
});
