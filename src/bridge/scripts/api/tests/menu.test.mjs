// Menus on the page side: each item's action hears its own activations, a
// refused call leaves no channel behind, and the shell's [rid, id, kind]
// entries become objects of the matching class.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { installPage, shell } from './fake_internals.mjs';
import { api } from '../index.ts';

installPage();
const { core, menu } = api;
const internals = () => window.__KOVRA_INTERNALS__;

// Channel ids in the order a call sent them, nested ones included.
function sentChannels(args) {
  const ids = [];
  JSON.stringify(args, (key, value) => {
    const match = typeof value === 'string' && /^__CHANNEL__:(\d+)$/.exec(value);
    if (match) ids.push(Number(match[1]));
    return value;
  });
  return ids;
}

// The shell's activation: the item's id sent on the item's channel.
const activate = (channelId, id, index = 0) => internals().runCallback(channelId, { index, message: id });

test('each item, nested ones too, reports its activations to its own action', async () => {
  shell.reset();
  const heard = [];
  shell.answer = () => [1, 'bar'];
  const bar = await menu.Menu.new({
    items: [
      { id: 'open', text: 'Open', action: (id) => heard.push(['open', id]) },
      { text: 'More', items: [{ id: 'deep', text: 'Deep', checked: false, action: (id) => heard.push(['deep', id]) }] },
      { item: 'Separator' },
    ],
  });
  assert.ok(bar instanceof menu.Menu);
  const [open, deep, own] = sentChannels(shell.calls[0].args);
  assert.equal(new Set([open, deep, own]).size, 3);
  assert.equal(shell.calls[0].args.handler, `__CHANNEL__:${own}`);
  activate(deep, 'deep');
  activate(open, 'open');
  activate(open, 'open', 1);
  assert.deepEqual(heard, [['deep', 'deep'], ['open', 'open'], ['open', 'open']]);

  shell.reset();
  shell.answer = () => [2, '5'];
  const seen = [];
  const item = await menu.MenuItem.new({ text: 'Say', action: (id) => seen.push(id) });
  activate(sentChannels(shell.calls[0].args)[0], item.id);
  assert.deepEqual(seen, ['5']);

  shell.reset();
  await bar.append([{ text: 'Later', action: (id) => seen.push(`later ${id}`) }]);
  activate(sentChannels(shell.calls[0].args)[0], '6');
  assert.deepEqual(seen, ['5', 'later 6']);
});

test('a refused call releases the channels it made', async () => {
  const refusals = [
    ['new', () => menu.Menu.new({ items: [{ text: 'A', action: () => {} }, { text: 'S', items: [{ text: 'B', action: () => {} }] }] })],
    ['new', () => menu.CheckMenuItem.new({ text: 'C', checked: true, action: () => {} })],
    ['append', () => new menu.Submenu(3, 's').append({ text: 'A', action: () => {} })],
    ['prepend', () => new menu.Menu(4, 'm').prepend([{ text: 'A', action: () => {} }])],
    ['insert', () => new menu.Menu(4, 'm').insert([{ text: 'A', action: () => {} }], 1)],
  ];
  for (const [command, call] of refusals) {
    shell.reset();
    const before = internals().callbacks.size;
    shell.answer = () => {
      throw 'unexpected menu item kind';
    };
    await assert.rejects(call(), (e) => e === 'unexpected menu item kind');
    assert.equal(shell.calls[0].cmd, `plugin:menu|${command}`);
    assert.equal(internals().callbacks.size, before, `${command}: channels left behind`);
  }

  // One that succeeds keeps them.
  shell.reset();
  const before = internals().callbacks.size;
  shell.answer = () => [1, 'm'];
  await menu.Menu.new({ items: [{ text: 'A', action: () => {} }] });
  assert.equal(internals().callbacks.size, before + 2);
});

test('itemFromKind makes the class of each kind, at once and without a call', () => {
  shell.reset();
  const classes = {
    Menu: menu.Menu,
    Submenu: menu.Submenu,
    MenuItem: menu.MenuItem,
    Check: menu.CheckMenuItem,
    Icon: menu.IconMenuItem,
    Predefined: menu.PredefinedMenuItem,
  };
  for (const [kind, cls] of Object.entries(classes)) {
    const item = menu.itemFromKind([7, `id-${kind}`, kind]);
    assert.ok(item instanceof cls && item instanceof core.Resource, kind);
    assert.deepEqual([item.rid, item.id, item.kind], [7, `id-${kind}`, kind]);
    for (const other of Object.values(classes)) {
      if (other !== cls) assert.ok(!(item instanceof other), `${kind} is no ${other.name}`);
    }
  }
  assert.throws(() => menu.itemFromKind([7, 'x', 'Tray']), TypeError);
  assert.deepEqual(shell.calls, []);
});

test('each class offers the methods of the commands its kind takes, and no others', () => {
  const methods = (cls) =>
    new Set(
      (function collect(proto) {
        return proto && proto !== core.Resource.prototype
          ? [...Object.getOwnPropertyNames(proto), ...collect(Object.getPrototypeOf(proto))]
          : [];
      })(cls.prototype),
    );
  const has = (cls, names) => names.every((name) => methods(cls).has(name));
  const container = ['append', 'prepend', 'insert', 'remove', 'removeAt', 'items', 'get', 'popup'];
  const titled = ['text', 'setText', 'isEnabled', 'setEnabled'];
  assert.ok(has(menu.Menu, [...container, 'setAsAppMenu', 'setAsWindowMenu']));
  assert.ok(!has(menu.Menu, ['text']) && !has(menu.Menu, ['setEnabled']));
  assert.ok(has(menu.Submenu, [...container, ...titled, 'setIcon', 'setAsWindowsMenuForNSApp', 'setAsHelpMenuForNSApp']));
  assert.ok(!has(menu.Submenu, ['setAccelerator']) && !has(menu.Submenu, ['setAsAppMenu']));
  for (const cls of [menu.MenuItem, menu.CheckMenuItem, menu.IconMenuItem]) {
    assert.ok(has(cls, [...titled, 'setAccelerator']) && !has(cls, ['append']), cls.name);
  }
  assert.ok(has(menu.CheckMenuItem, ['isChecked', 'setChecked']) && !has(menu.MenuItem, ['isChecked']));
  assert.ok(has(menu.IconMenuItem, ['setIcon']) && !has(menu.MenuItem, ['setIcon']));
  assert.ok(has(menu.PredefinedMenuItem, ['text', 'setText']) && !has(menu.PredefinedMenuItem, ['isEnabled']));
});
