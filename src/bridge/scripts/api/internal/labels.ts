/// <amd-module name="@kovra/api/internal/labels" />
// Windows and event targets as the shell's commands take them: by label.

export type TargetRecord =
  | { kind: 'Any' }
  | { kind: 'AnyLabel'; label: string }
  | { kind: 'App' }
  | { kind: 'Window'; label: string }
  | { kind: 'Webview'; label: string }
  | { kind: 'WebviewWindow'; label: string };

/** A label stands for every window or web view of that label; none for all. */
export function normaliseTarget(target?: string | TargetRecord): TargetRecord {
  if (typeof target === 'string') return { kind: 'AnyLabel', label: target };
  return target ?? { kind: 'Any' };
}

export function labelOf(window: { label: string } | string): string {
  return typeof window === 'string' ? window : window.label;
}

/** Creation options as sent: the label added, a parent window given by its label. */
export function creationOptions(
  label: string,
  options: { parent?: { label: string } | string; [option: string]: unknown },
): Record<string, unknown> {
  const parent = options.parent === undefined ? undefined : labelOf(options.parent);
  return { ...options, parent, label };
}
