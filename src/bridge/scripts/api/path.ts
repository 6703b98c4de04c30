/// <amd-module name="@kovra/api/path" />
import { callCommand } from './internal/command';
import { internals } from './internal/kovra';

export enum BaseDirectory {
  Audio = 1,
  Cache = 2,
  Config = 3,
  Data = 4,
  LocalData = 5,
  Document = 6,
  Download = 7,
  Picture = 8,
  Public = 9,
  Video = 10,
  Resource = 11,
  Temp = 12,
  AppConfig = 13,
  AppData = 14,
  AppLocalData = 15,
  AppCache = 16,
  AppLog = 17,
  Desktop = 18,
  Executable = 19,
  Font = 20,
  Home = 21,
  Runtime = 22,
  Template = 23,
}

function directory(base: BaseDirectory): () => Promise<string> {
  return () => callCommand('path', 'resolve_directory', { directory: base });
}

export const audioDir = directory(BaseDirectory.Audio);
export const cacheDir = directory(BaseDirectory.Cache);
export const configDir = directory(BaseDirectory.Config);
export const dataDir = directory(BaseDirectory.Data);
export const localDataDir = directory(BaseDirectory.LocalData);
export const documentDir = directory(BaseDirectory.Document);
export const downloadDir = directory(BaseDirectory.Download);
export const pictureDir = directory(BaseDirectory.Picture);
export const publicDir = directory(BaseDirectory.Public);
export const videoDir = directory(BaseDirectory.Video);
export const resourceDir = directory(BaseDirectory.Resource);
export const tempDir = directory(BaseDirectory.Temp);
export const appConfigDir = directory(BaseDirectory.AppConfig);
export const appDataDir = directory(BaseDirectory.AppData);
export const appLocalDataDir = directory(BaseDirectory.AppLocalData);
export const appCacheDir = directory(BaseDirectory.AppCache);
export const appLogDir = directory(BaseDirectory.AppLog);
export const desktopDir = directory(BaseDirectory.Desktop);
export const executableDir = directory(BaseDirectory.Executable);
export const fontDir = directory(BaseDirectory.Font);
export const homeDir = directory(BaseDirectory.Home);
export const runtimeDir = directory(BaseDirectory.Runtime);
export const templateDir = directory(BaseDirectory.Template);

export function resolveResource(resourcePath: string): Promise<string> {
  return callCommand('path', 'resolve_directory', { directory: BaseDirectory.Resource, path: resourcePath });
}

/** The path separator, answered at once. */
export function sep(): string {
  return internals().plugins.path.sep;
}

/** The path-list delimiter, answered at once. */
export function delimiter(): string {
  return internals().plugins.path.delimiter;
}

export function resolve(...paths: string[]): Promise<string> {
  return callCommand('path', 'resolve', { paths });
}

export function normalize(path: string): Promise<string> {
  return callCommand('path', 'normalize', { path });
}

export function join(...paths: string[]): Promise<string> {
  return callCommand('path', 'join', { paths });
}

export function dirname(path: string): Promise<string> {
  return callCommand('path', 'dirname', { path });
}

export function extname(path: string): Promise<string> {
  return callCommand('path', 'extname', { path });
}

export function basename(path: string, ext?: string): Promise<string> {
  return callCommand('path', 'basename', { path, ext });
}

export function isAbsolute(path: string): Promise<boolean> {
  return callCommand('path', 'is_absolute', { path });
}
