/// <amd-module name="@kovra/api/webview" />
import { PhysicalPosition, PhysicalSize, type PositionRecord, type SizeRecord } from './dpi';
import type { EventCallback, EventName, EventTarget, UnlistenFn } from './event';
import { callByRule, callCommand } from './internal/command';
import { positionArgument, sizeArgument, type AnyPosition, type AnySize } from './internal/forms';
import { InstanceEvents, listenDragDrop, type DragDropEvent } from './internal/instance_events';
import { internals } from './internal/kovra';
import { labelOf } from './internal/labels';
import { getCurrentWindow, Window, type Color } from './window';

export type { DragDropEvent };

/** Web view creation options; `skip` addresses an existing web view without creating it. */
export interface WebviewOptions {
  skip?: boolean;
  [option: string]: unknown;
}

export class Webview {
  readonly label: string;
  window: Window;
  readonly #events = new InstanceEvents(() => this.eventTarget());

  constructor(window: Window, label: string, options: WebviewOptions = {}) {
    this.window = window;
    this.label = label;
    if (!options.skip) {
      this.#events.announceCreation(
        callCommand('webview', 'create_webview', { windowLabel: window.label, options: { ...options, label } }),
      );
    }
  }

  static getCurrent(): Webview {
    return getCurrentWebview();
  }

  static getAll(): Promise<Webview[]> {
    return getAllWebviews();
  }

  static async getByLabel(label: string): Promise<Webview | null> {
    return (await getAllWebviews()).find((webview) => webview.label === label) ?? null;
  }

  private call<T>(method: string, args: Record<string, unknown> = {}): Promise<T> {
    return callByRule<T>('webview', method, { label: this.label, ...args });
  }

  private eventTarget(): EventTarget {
    return { kind: 'Webview', label: this.label };
  }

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

  onDragDropEvent(handler: EventCallback<DragDropEvent>): Promise<UnlistenFn> {
    return listenDragDrop((event, relay) => this.listen(event, relay), handler);
  }

  async position(): Promise<PhysicalPosition> {
    return new PhysicalPosition(await this.call<PositionRecord>('webviewPosition'));
  }
  async size(): Promise<PhysicalSize> {
    return new PhysicalSize(await this.call<SizeRecord>('webviewSize'));
  }
  async close(): Promise<void> {
    await this.call('webviewClose');
  }
  async hide(): Promise<void> {
    await this.call('webviewHide');
  }
  async show(): Promise<void> {
    await this.call('webviewShow');
  }
  async setFocus(): Promise<void> {
    await this.call('setWebviewFocus');
  }
  async print(): Promise<void> {
    await this.call('print');
  }
  async setSize(size: AnySize): Promise<void> {
    await this.call('setWebviewSize', { value: sizeArgument(size) });
  }
  async setPosition(position: AnyPosition): Promise<void> {
    await this.call('setWebviewPosition', { value: positionArgument(position) });
  }
  async setAutoResize(autoResize: boolean): Promise<void> {
    await this.call('setWebviewAutoResize', { value: autoResize });
  }
  async setZoom(scaleFactor: number): Promise<void> {
    await this.call('setWebviewZoom', { value: scaleFactor });
  }
  async setBackgroundColor(color?: Color | null): Promise<void> {
    await this.call('setWebviewBackgroundColor', { value: color ?? null });
  }
  async reparent(window: Window | string): Promise<void> {
    await this.call('reparent', { window: labelOf(window) });
  }
  async clearAllBrowsingData(): Promise<void> {
    await callCommand('webview', 'clear_all_browsing_data');
  }
}

export function getCurrentWebview(): Webview {
  return new Webview(getCurrentWindow(), internals().metadata.currentWebview.label, { skip: true });
}

export async function getAllWebviews(): Promise<Webview[]> {
  const entries = await callCommand<{ windowLabel: string; label: string }[]>('webview', 'get_all_webviews');
  return entries.map(
    (entry) => new Webview(new Window(entry.windowLabel, { skip: true }), entry.label, { skip: true }),
  );
}
