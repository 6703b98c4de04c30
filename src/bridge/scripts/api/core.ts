/// <amd-module name="@kovra/api/core" />
import { Channel } from './internal/channel';
import { callCommand } from './internal/command';
import { internals, kovraGlobals, type InvokeOptions } from './internal/kovra';

export { Channel };
export type { InvokeOptions };

/** The method through which an object supplies its own wire form. */
export const SERIALIZE_TO_IPC_FN = '__KOVRA_TO_IPC_KEY__' as const;

export type InvokeArgs = Record<string, unknown> | number[] | ArrayBuffer | Uint8Array;

export function invoke<T>(cmd: string, args: InvokeArgs = {}, options?: InvokeOptions): Promise<T> {
  return internals().invoke(cmd, args, options) as Promise<T>;
}

export function transformCallback<T = unknown>(callback?: (response: T) => void, once = false): number {
  return internals().transformCallback(callback, once);
}

export function convertFileSrc(filePath: string, protocol = 'asset'): string {
  return internals().convertFileSrc(filePath, protocol);
}

export function isKovra(): boolean {
  return Boolean(kovraGlobals().isKovra);
}

/** A handle to an object the shell keeps for this page. */
export class Resource {
  readonly #rid: number;

  constructor(rid: number) {
    this.#rid = rid;
  }

  get rid(): number {
    return this.#rid;
  }

  async close(): Promise<void> {
    await callCommand('resources', 'close', { rid: this.rid });
  }
}

export class PluginListener {
  constructor(
    readonly plugin: string,
    readonly event: string,
    readonly channelId: number,
  ) {}

  async unregister(): Promise<void> {
    await callCommand(this.plugin, 'remove_listener', { event: this.event, channelId: this.channelId });
  }
}

export async function addPluginListener<T>(
  plugin: string,
  event: string,
  callback: (payload: T) => void,
): Promise<PluginListener> {
  const handler = new Channel<T>(callback);
  try {
    await callCommand(plugin, 'register_listener', { event, handler });
  } catch {
    try {
      await callCommand(plugin, 'registerListener', { event, handler });
    } catch (failure) {
      // Nothing will ever arrive on this channel.
      internals().unregisterCallback(handler.id);
      throw failure;
    }
  }
  return new PluginListener(plugin, event, handler.id);
}

export type PermissionState = 'granted' | 'denied' | 'prompt' | 'prompt-with-rationale';

export function checkPermissions<T>(plugin: string): Promise<T> {
  return callCommand<T>(plugin, 'check_permissions');
}

export function requestPermissions<T>(plugin: string): Promise<T> {
  return callCommand<T>(plugin, 'request_permissions');
}
