/// <amd-module name="@kovra/api/internal/command" />
// The command-name rule: a method calls the command named by its own name in
// lower snake case, in the module it belongs to.
import { internals } from './kovra';

export function commandName(method: string): string {
  return method.replace(/[A-Z]/g, (letter) => `_${letter.toLowerCase()}`);
}

export function pluginCommand(plugin: string, command: string): string {
  return `plugin:${plugin}|${command}`;
}

export function callCommand<T>(plugin: string, command: string, args?: Record<string, unknown>): Promise<T> {
  return internals().invoke(pluginCommand(plugin, command), args ?? {}) as Promise<T>;
}

export function callByRule<T>(plugin: string, method: string, args?: Record<string, unknown>): Promise<T> {
  return callCommand<T>(plugin, commandName(method), args);
}
