/// <amd-module name="@kovra/api/internal/kovra" />
// Typed access to what the earlier page scripts define. Read at call time, so
// that test aids replacing these members take effect.

export interface InvokeOptions {
  headers?: Headers | Record<string, string>;
}

export interface WindowMetadata {
  label: string;
}

export interface WebviewMetadata {
  label: string;
  windowLabel?: string;
}

export interface KovraInternals {
  invoke(cmd: string, payload?: unknown, options?: InvokeOptions): Promise<unknown>;
  transformCallback(callback?: (value: any) => unknown, once?: boolean): number;
  unregisterCallback(id: number): void;
  convertFileSrc(filePath: string, protocol?: string): string;
  metadata: { currentWindow: WindowMetadata; currentWebview: WebviewMetadata };
  plugins: { path: { sep: string; delimiter: string } };
}

interface ListenerRecord {
  handlerId: number;
}

interface KovraGlobals {
  __KOVRA_INTERNALS__: KovraInternals;
  __KOVRA_EVENT_PLUGIN_INTERNALS__?: { unregisterListener(event: string, eventId: number): void };
  __internal_unstable_listeners_object_id__?: Record<string, Record<string, ListenerRecord>>;
  isKovra?: unknown;
}

export function kovraGlobals(): KovraGlobals {
  return window as unknown as KovraGlobals;
}

export function internals(): KovraInternals {
  return kovraGlobals().__KOVRA_INTERNALS__;
}
