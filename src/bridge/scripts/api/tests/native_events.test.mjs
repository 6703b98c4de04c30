// The shell's own event names are written in two places: the C++ header the
// relay takes them from (src/bridge/events/native_event_names.h) and the page
// API's KovraEvent enum. These tests hold the two together, and keep every
// other use of a name on one of them.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { test } from 'node:test';
import { api } from '../index.ts';

const bridgeDir = resolve(process.env.VORN_BRIDGE_SCRIPTS, '..');
const read = (...parts) => readFileSync(join(bridgeDir, ...parts), 'utf8');
const eventNameLiterals = (text) =>
  [...text.matchAll(/["'](kovra:\/\/[a-z-]*)["']/g)].map(([, name]) => name).filter((name) => name !== 'kovra://localhost');

// The page API has these names for events the shell never sends.
const pageOnly = ['kovra://resumed', 'kovra://suspended'];

test('the page API names the events the shell sends', () => {
  const shellNames = eventNameLiterals(read('events', 'native_event_names.h'));
  assert.ok(shellNames.length > 0, 'no event names in native_event_names.h');
  assert.equal(new Set(shellNames).size, shellNames.length, `a name written twice: ${shellNames}`);
  const enumNames = Object.values(api.event.KovraEvent);
  assert.deepEqual(shellNames.toSorted(), enumNames.filter((name) => !pageOnly.includes(name)).sort());
  assert.deepEqual(pageOnly.filter((name) => enumNames.includes(name)), pageOnly);
});

test('the relay and the page API write no event name of their own', () => {
  for (const file of readdirSync(join(bridgeDir, 'events')).filter((name) => /\.(cpp|h)$/.test(name))) {
    if (file === 'native_event_names.h') continue;
    assert.deepEqual(eventNameLiterals(read('events', file)), [], `src/bridge/events/${file}`);
  }
  const apiDir = join('scripts', 'api');
  const sources = readdirSync(join(bridgeDir, apiDir), { recursive: true })
    .filter((name) => name.endsWith('.ts') && !/^(tests|examples)\//.test(name) && name !== 'event.ts');
  assert.ok(sources.length > 5, `page API sources: ${sources}`);
  for (const file of sources) {
    // The object-local events of instance_events.ts are no shell events.
    const names = eventNameLiterals(read(apiDir, file)).filter((name) => !['kovra://created', 'kovra://error'].includes(name));
    assert.deepEqual(names, [], `scripts/api/${file} bypasses KovraEvent`);
  }
});
