/// <amd-module name="@kovra/api/mocks" />
// Test aids for running page code outside the shell: they replace members of
// the internals object. Inside the shell those members are read-only, so every
// function here throws there instead of silently doing nothing.
import { kovraGlobals, type KovraInternals } from './internal/kovra';

type Internals = Partial<KovraInternals> & Record<string, unknown>;

function mockInternals(): Internals {
  const globals = kovraGlobals() as unknown as { __KOVRA_INTERNALS__?: Internals };
  if (globals.__KOVRA_INTERNALS__ === undefined) replace(globals, '__KOVRA_INTERNALS__', {});
  return globals.__KOVRA_INTERNALS__ as Internals;
}

function replace(target: object, name: string, value: unknown): void {
  if (!Reflect.set(target, name, value)) {
    throw new TypeError(`Cannot assign to read only property '${name}'`);
  }
}

function remove(target: object, name: string): void {
  if (!Reflect.deleteProperty(target, name)) {
    throw new TypeError(`Cannot delete property '${name}'`);
  }
}

export function mockIPC(cb: (cmd: string, payload?: unknown) => unknown): void {
  const internals = mockInternals();
  const callbacks = new Map<number, (value: unknown) => unknown>();
  replace(internals, 'transformCallback', (callback?: (value: unknown) => unknown, once = false): number => {
    const id = crypto.getRandomValues(new Uint32Array(1))[0] as number;
    callbacks.set(id, (value) => {
      if (once) callbacks.delete(id);
      return callback?.(value);
    });
    return id;
  });
  replace(internals, 'unregisterCallback', (id: number) => {
    callbacks.delete(id);
  });
  replace(internals, 'runCallback', (id: number, value: unknown) => callbacks.get(id)?.(value));
  replace(internals, 'callbacks', callbacks);
  replace(internals, 'invoke', async (cmd: string, payload?: unknown) => cb(cmd, payload));
}

export function mockWindows(current: string, ..._additionalWindows: string[]): void {
  replace(mockInternals(), 'metadata', {
    currentWindow: { label: current },
    currentWebview: { windowLabel: current, label: current },
  });
}

export function mockConvertFileSrc(osName: string): void {
  replace(mockInternals(), 'convertFileSrc', (filePath: string, protocol = 'asset') => {
    const path = encodeURIComponent(filePath);
    return osName === 'windows' ? `http://${protocol}.localhost/${path}` : `${protocol}://localhost/${path}`;
  });
}

export function clearMocks(): void {
  const internals = kovraGlobals().__KOVRA_INTERNALS__ as unknown;
  if (typeof internals !== 'object' || internals === null) return;
  for (const name of ['invoke', 'transformCallback', 'unregisterCallback', 'runCallback', 'callbacks', 'convertFileSrc', 'metadata']) {
    if (name in internals) remove(internals, name);
  }
}
