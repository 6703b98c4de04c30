/// <amd-module name="@kovra/api/window" />
import { LogicalPosition, LogicalSize, PhysicalPosition, PhysicalSize, type PositionRecord, type SizeRecord } from './dpi';
import { KovraEvent, type EventCallback, type EventName, type EventTarget, type UnlistenFn } from './event';
import { transformImage, type Image } from './image';
import { callByRule, callCommand } from './internal/command';
import { positionArgument, sizeArgument, type AnyPosition, type AnySize } from './internal/forms';
import { InstanceEvents, listenDragDrop, listenFocusChanged, type DragDropEvent } from './internal/instance_events';
import { internals } from './internal/kovra';
import { creationOptions } from './internal/labels';

export { LogicalPosition, LogicalSize, PhysicalPosition, PhysicalSize };
export type { DragDropEvent };

export type Theme = 'light' | 'dark';
export type TitleBarStyle = 'visible' | 'transparent' | 'overlay';
export type CursorIcon = string;
export type ResizeDirection =
  | 'East'
  | 'North'
  | 'NorthEast'
  | 'NorthWest'
  | 'South'
  | 'SouthEast'
  | 'SouthWest'
  | 'West';
export type Color = string | [number, number, number] | [number, number, number, number] | {
  red: number;
  green: number;
  blue: number;
  alpha: number;
};

export enum UserAttentionType {
  Critical = 1,
  Informational = 2,
}

export enum ProgressBarStatus {
  None = 'none',
  Normal = 'normal',
  Indeterminate = 'indeterminate',
  Paused = 'paused',
  Error = 'error',
}

export enum Effect {
  AppearanceBased = 'appearanceBased',
  Light = 'light',
  Dark = 'dark',
  MediumLight = 'mediumLight',
  UltraDark = 'ultraDark',
  Titlebar = 'titlebar',
  Selection = 'selection',
  Menu = 'menu',
  Popover = 'popover',
  Sidebar = 'sidebar',
  HeaderView = 'headerView',
  Sheet = 'sheet',
  WindowBackground = 'windowBackground',
  HudWindow = 'hudWindow',
  FullScreenUI = 'fullScreenUI',
  Tooltip = 'tooltip',
  ContentBackground = 'contentBackground',
  UnderWindowBackground = 'underWindowBackground',
  UnderPageBackground = 'underPageBackground',
  Mica = 'mica',
  Blur = 'blur',
  Acrylic = 'acrylic',
  Tabbed = 'tabbed',
  TabbedDark = 'tabbedDark',
  TabbedLight = 'tabbedLight',
}

export enum EffectState {
  FollowsWindowActiveState = 'followsWindowActiveState',
  Active = 'active',
  Inactive = 'inactive',
}

export interface Effects {
  effects: Effect[];
  state?: EffectState;
  radius?: number;
  color?: Color;
}

export interface ProgressBarState {
  status?: ProgressBarStatus;
  progress?: number;
}

export interface SizeConstraints {
  minWidth?: number;
  minHeight?: number;
  maxWidth?: number;
  maxHeight?: number;
}

export interface Monitor {
  name: string | null;
  size: PhysicalSize;
  position: PhysicalPosition;
  workArea: { position: PhysicalPosition; size: PhysicalSize };
  scaleFactor: number;
}

interface MonitorRecord {
  name: string | null;
  size: SizeRecord;
  position: PositionRecord;
  workArea: { position: PositionRecord; size: SizeRecord };
  scaleFactor: number;
}

function monitorFrom(record: MonitorRecord | null): Monitor | null {
  if (!record) return null;
  return {
    name: record.name,
    size: new PhysicalSize(record.size),
    position: new PhysicalPosition(record.position),
    workArea: {
      position: new PhysicalPosition(record.workArea.position),
      size: new PhysicalSize(record.workArea.size),
    },
    scaleFactor: record.scaleFactor,
  };
}

/** Window creation options; `skip` addresses an existing window without creating it. */
export interface WindowOptions {
  skip?: boolean;
  parent?: Window | string;
  [option: string]: unknown;
}

export class CloseRequestedEvent {
  readonly event: EventName;
  readonly id: number;
  #preventDefault = false;

  constructor(event: { event: EventName; id: number }) {
    this.event = event.event;
    this.id = event.id;
  }

  preventDefault(): void {
    this.#preventDefault = true;
  }

  isPreventDefault(): boolean {
    return this.#preventDefault;
  }
}

export class Window {
  readonly label: string;
  readonly #events = new InstanceEvents(() => this.eventTarget());

  constructor(label: string, options: WindowOptions = {}) {
    this.label = label;
    if (!options.skip) {
      this.announceCreation(callCommand('window', 'create', { options: creationOptions(label, options) }));
    }
  }

  static getCurrent(): Window {
    return getCurrentWindow();
  }

  static getAll(): Promise<Window[]> {
    return getAllWindows();
  }

  static async getByLabel(label: string): Promise<Window | null> {
    return (await getAllWindows()).find((window) => window.label === label) ?? null;
  }

  /** Raises "kovra://created" or "kovra://error" on this object once creation settles. */
  protected announceCreation(creation: Promise<unknown>): void {
    this.#events.announceCreation(creation);
  }

  protected eventTarget(): EventTarget {
    return { kind: 'Window', label: this.label };
  }

  protected call<T>(method: string, args: Record<string, unknown> = {}): Promise<T> {
    return callByRule<T>('window', method, { label: this.label, ...args });
  }

  // Events of this window.

  async listen<T>(event: EventName, handler: EventCallback<T>): Promise<UnlistenFn> {
    return this.#events.listen(event, handler);
  }

  async once<T>(event: EventName, handler: EventCallback<T>): Promise<UnlistenFn> {
    return this.#events.once(event, handler);
  }

  async emit<T>(event: string, payload?: T): Promise<void> {
    return this.#events.emit(event, payload);
  }

  async emitTo<T>(target: string | EventTarget, event: string, payload?: T): Promise<void> {
    return this.#events.emitTo(target, event, payload);
  }

  onResized(handler: EventCallback<PhysicalSize>): Promise<UnlistenFn> {
    return this.listen<SizeRecord>(KovraEvent.WINDOW_RESIZED, (event) =>
      handler({ ...event, payload: new PhysicalSize(event.payload) }),
    );
  }

  onMoved(handler: EventCallback<PhysicalPosition>): Promise<UnlistenFn> {
    return this.listen<PositionRecord>(KovraEvent.WINDOW_MOVED, (event) =>
      handler({ ...event, payload: new PhysicalPosition(event.payload) }),
    );
  }

  /** The window is destroyed after the handler unless it calls preventDefault. */
  onCloseRequested(handler: (event: CloseRequestedEvent) => void | Promise<void>): Promise<UnlistenFn> {
    return this.listen<null>(KovraEvent.WINDOW_CLOSE_REQUESTED, async (event) => {
      const closeEvent = new CloseRequestedEvent(event);
      await handler(closeEvent);
      if (!closeEvent.isPreventDefault()) await this.destroy();
    });
  }

  onFocusChanged(handler: EventCallback<boolean>): Promise<UnlistenFn> {
    return listenFocusChanged((event, relay) => this.listen(event, relay), handler);
  }

  onScaleChanged(handler: EventCallback<{ scaleFactor: number; size: PhysicalSize }>): Promise<UnlistenFn> {
    return this.listen<{ scaleFactor: number; size: SizeRecord }>(KovraEvent.WINDOW_SCALE_FACTOR_CHANGED, (event) =>
      handler({ ...event, payload: { scaleFactor: event.payload.scaleFactor, size: new PhysicalSize(event.payload.size) } }),
    );
  }

  onThemeChanged(handler: EventCallback<Theme>): Promise<UnlistenFn> {
    return this.listen<Theme>(KovraEvent.WINDOW_THEME_CHANGED, handler);
  }

  onDragDropEvent(handler: EventCallback<DragDropEvent>): Promise<UnlistenFn> {
    return listenDragDrop((event, relay) => this.listen(event, relay), handler);
  }

  // Queries.

  scaleFactor(): Promise<number> {
    return this.call('scaleFactor');
  }
  async innerPosition(): Promise<PhysicalPosition> {
    return new PhysicalPosition(await this.call<PositionRecord>('innerPosition'));
  }
  async outerPosition(): Promise<PhysicalPosition> {
    return new PhysicalPosition(await this.call<PositionRecord>('outerPosition'));
  }
  async innerSize(): Promise<PhysicalSize> {
    return new PhysicalSize(await this.call<SizeRecord>('innerSize'));
  }
  async outerSize(): Promise<PhysicalSize> {
    return new PhysicalSize(await this.call<SizeRecord>('outerSize'));
  }
  isFullscreen(): Promise<boolean> {
    return this.call('isFullscreen');
  }
  isMinimized(): Promise<boolean> {
    return this.call('isMinimized');
  }
  isMaximized(): Promise<boolean> {
    return this.call('isMaximized');
  }
  isFocused(): Promise<boolean> {
    return this.call('isFocused');
  }
  isDecorated(): Promise<boolean> {
    return this.call('isDecorated');
  }
  isResizable(): Promise<boolean> {
    return this.call('isResizable');
  }
  isMaximizable(): Promise<boolean> {
    return this.call('isMaximizable');
  }
  isMinimizable(): Promise<boolean> {
    return this.call('isMinimizable');
  }
  isClosable(): Promise<boolean> {
    return this.call('isClosable');
  }
  isVisible(): Promise<boolean> {
    return this.call('isVisible');
  }
  isEnabled(): Promise<boolean> {
    return this.call('isEnabled');
  }
  isAlwaysOnTop(): Promise<boolean> {
    return this.call('isAlwaysOnTop');
  }
  title(): Promise<string> {
    return this.call('title');
  }
  theme(): Promise<Theme | null> {
    return this.call('theme');
  }
  /** Not implemented by the shell: answered with its not-found text. */
  activityName(): Promise<string | null> {
    return this.call('activityName');
  }
  /** Not implemented by the shell: answered with its not-found text. */
  sceneIdentifier(): Promise<string | null> {
    return this.call('sceneIdentifier');
  }

  // Actions.

  async center(): Promise<void> {
    await this.call('center');
  }
  async maximize(): Promise<void> {
    await this.call('maximize');
  }
  async unmaximize(): Promise<void> {
    await this.call('unmaximize');
  }
  async toggleMaximize(): Promise<void> {
    await this.call('toggleMaximize');
  }
  async minimize(): Promise<void> {
    await this.call('minimize');
  }
  async unminimize(): Promise<void> {
    await this.call('unminimize');
  }
  async show(): Promise<void> {
    await this.call('show');
  }
  async hide(): Promise<void> {
    await this.call('hide');
  }
  async close(): Promise<void> {
    await this.call('close');
  }
  async destroy(): Promise<void> {
    await this.call('destroy');
  }
  async setFocus(): Promise<void> {
    await this.call('setFocus');
  }
  async startDragging(): Promise<void> {
    await this.call('startDragging');
  }
  async startResizeDragging(direction: ResizeDirection): Promise<void> {
    await this.call('startResizeDragging', { value: direction });
  }
  async requestUserAttention(requestType?: UserAttentionType | null): Promise<void> {
    let value: { type: 'Critical' | 'Informational' } | null = null;
    if (requestType != null) {
      value = { type: requestType === UserAttentionType.Critical ? 'Critical' : 'Informational' };
    }
    await this.call('requestUserAttention', { value });
  }

  // Setters: one parameter, sent as `value`.

  async setResizable(resizable: boolean): Promise<void> {
    await this.call('setResizable', { value: resizable });
  }
  async setEnabled(enabled: boolean): Promise<void> {
    await this.call('setEnabled', { value: enabled });
  }
  async setMaximizable(maximizable: boolean): Promise<void> {
    await this.call('setMaximizable', { value: maximizable });
  }
  async setMinimizable(minimizable: boolean): Promise<void> {
    await this.call('setMinimizable', { value: minimizable });
  }
  async setClosable(closable: boolean): Promise<void> {
    await this.call('setClosable', { value: closable });
  }
  async setTitle(title: string): Promise<void> {
    await this.call('setTitle', { value: title });
  }
  async setDecorations(decorations: boolean): Promise<void> {
    await this.call('setDecorations', { value: decorations });
  }
  async setShadow(enable: boolean): Promise<void> {
    await this.call('setShadow', { value: enable });
  }
  async setEffects(effects: Effects): Promise<void> {
    await this.call('setEffects', { value: effects });
  }
  async clearEffects(): Promise<void> {
    await this.call('setEffects', { value: null });
  }
  async setAlwaysOnTop(alwaysOnTop: boolean): Promise<void> {
    await this.call('setAlwaysOnTop', { value: alwaysOnTop });
  }
  async setAlwaysOnBottom(alwaysOnBottom: boolean): Promise<void> {
    await this.call('setAlwaysOnBottom', { value: alwaysOnBottom });
  }
  async setContentProtected(protectedContent: boolean): Promise<void> {
    await this.call('setContentProtected', { value: protectedContent });
  }
  async setSize(size: AnySize): Promise<void> {
    await this.call('setSize', { value: sizeArgument(size) });
  }
  async setMinSize(size?: AnySize | null): Promise<void> {
    await this.call('setMinSize', { value: size ? sizeArgument(size) : null });
  }
  async setMaxSize(size?: AnySize | null): Promise<void> {
    await this.call('setMaxSize', { value: size ? sizeArgument(size) : null });
  }
  async setSizeConstraints(constraints: SizeConstraints): Promise<void> {
    const bound = (value?: number) => (value == null ? null : { Logical: value });
    await this.call('setSizeConstraints', {
      value: {
        minWidth: bound(constraints.minWidth),
        minHeight: bound(constraints.minHeight),
        maxWidth: bound(constraints.maxWidth),
        maxHeight: bound(constraints.maxHeight),
      },
    });
  }
  async setPosition(position: AnyPosition): Promise<void> {
    await this.call('setPosition', { value: positionArgument(position) });
  }
  async setFullscreen(fullscreen: boolean): Promise<void> {
    await this.call('setFullscreen', { value: fullscreen });
  }
  async setSimpleFullscreen(fullscreen: boolean): Promise<void> {
    await this.call('setSimpleFullscreen', { value: fullscreen });
  }
  async setFocusable(focusable: boolean): Promise<void> {
    await this.call('setFocusable', { value: focusable });
  }
  async setIcon(icon: string | Image | Uint8Array | ArrayBuffer | number[]): Promise<void> {
    await this.call('setIcon', { value: transformImage(icon) });
  }
  async setSkipTaskbar(skip: boolean): Promise<void> {
    await this.call('setSkipTaskbar', { value: skip });
  }
  async setCursorGrab(grab: boolean): Promise<void> {
    await this.call('setCursorGrab', { value: grab });
  }
  async setCursorVisible(visible: boolean): Promise<void> {
    await this.call('setCursorVisible', { value: visible });
  }
  async setCursorIcon(icon: CursorIcon): Promise<void> {
    await this.call('setCursorIcon', { value: icon });
  }
  async setBackgroundColor(color?: Color | null): Promise<void> {
    await callCommand('window', 'set_background_color', { label: this.label, value: color ?? null });
  }
  async setCursorPosition(position: AnyPosition): Promise<void> {
    await this.call('setCursorPosition', { value: positionArgument(position) });
  }
  async setIgnoreCursorEvents(ignore: boolean): Promise<void> {
    await this.call('setIgnoreCursorEvents', { value: ignore });
  }
  async setVisibleOnAllWorkspaces(visible: boolean): Promise<void> {
    await this.call('setVisibleOnAllWorkspaces', { value: visible });
  }
  async setProgressBar(state: ProgressBarState): Promise<void> {
    await this.call('setProgressBar', { value: state });
  }
  async setBadgeCount(count?: number | null): Promise<void> {
    await this.call('setBadgeCount', { value: count ?? null });
  }
  async setBadgeLabel(label?: string | null): Promise<void> {
    await this.call('setBadgeLabel', { value: label ?? null });
  }
  /** Not implemented by the shell: answered with its not-found text. */
  async setOverlayIcon(icon?: string | Image | Uint8Array | ArrayBuffer | number[] | null): Promise<void> {
    await this.call('setOverlayIcon', { value: transformImage(icon ?? null) });
  }
  async setTitleBarStyle(style: TitleBarStyle): Promise<void> {
    await this.call('setTitleBarStyle', { value: style });
  }
  async setTheme(theme?: Theme | null): Promise<void> {
    await this.call('setTheme', { value: theme ?? null });
  }
}

export function getCurrentWindow(): Window {
  return new Window(internals().metadata.currentWindow.label, { skip: true });
}

export async function getAllWindows(): Promise<Window[]> {
  const labels = await callCommand<string[]>('window', 'get_all_windows');
  return labels.map((label) => new Window(label, { skip: true }));
}

export async function currentMonitor(): Promise<Monitor | null> {
  return monitorFrom(await callCommand<MonitorRecord | null>('window', 'current_monitor'));
}

export async function primaryMonitor(): Promise<Monitor | null> {
  return monitorFrom(await callCommand<MonitorRecord | null>('window', 'primary_monitor'));
}

export async function monitorFromPoint(x: number, y: number): Promise<Monitor | null> {
  return monitorFrom(await callCommand<MonitorRecord | null>('window', 'monitor_from_point', { x, y }));
}

export async function availableMonitors(): Promise<Monitor[]> {
  const monitors = await callCommand<MonitorRecord[]>('window', 'available_monitors');
  return monitors.map((monitor) => monitorFrom(monitor) as Monitor);
}

export async function cursorPosition(): Promise<PhysicalPosition> {
  return new PhysicalPosition(await callCommand<PositionRecord>('window', 'cursor_position'));
}
