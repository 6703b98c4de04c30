/// <amd-module name="@kovra/api/app" />
import { addPluginListener, type PluginListener } from './core';
import { Image } from './image';
import { callCommand } from './internal/command';
import type { Theme } from './window';

/** The kind of installation package the program came in. */
export enum BundleType {
  Deb = 'deb',
  Rpm = 'rpm',
  AppImage = 'appimage',
  Msi = 'msi',
  Nsis = 'nsis',
  App = 'app',
}

/** A web-view data store identifier: 16 bytes. */
export type DataStoreIdentifier = number[];

export function getName(): Promise<string> {
  return callCommand('app', 'name');
}

export function getVersion(): Promise<string> {
  return callCommand('app', 'version');
}

export function getIdentifier(): Promise<string> {
  return callCommand('app', 'identifier');
}

export function getKovraVersion(): Promise<string> {
  return callCommand('app', 'kovra_version');
}

export function getBundleType(): Promise<BundleType> {
  return callCommand('app', 'bundle_type');
}

export function supportsMultipleWindows(): Promise<boolean> {
  return callCommand('app', 'supports_multiple_windows');
}

export async function show(): Promise<void> {
  await callCommand('app', 'app_show');
}

export async function hide(): Promise<void> {
  await callCommand('app', 'app_hide');
}

export async function setTheme(theme?: Theme | null): Promise<void> {
  await callCommand('app', 'set_app_theme', { theme: theme ?? null });
}

export async function setDockVisibility(visible: boolean): Promise<void> {
  await callCommand('app', 'set_dock_visibility', { visible });
}

export async function defaultWindowIcon(): Promise<Image | null> {
  const rid = await callCommand<number | null>('app', 'default_window_icon');
  return rid === null ? null : new Image(rid);
}

export function fetchDataStoreIdentifiers(): Promise<DataStoreIdentifier[]> {
  return callCommand('app', 'fetch_data_store_identifiers');
}

export async function removeDataStore(uuid: DataStoreIdentifier): Promise<void> {
  await callCommand('app', 'remove_data_store', { uuid });
}

export function onBackButtonPress(handler: (payload: { canGoBack: boolean }) => void): Promise<PluginListener> {
  return addPluginListener('app', 'back-button', handler);
}
