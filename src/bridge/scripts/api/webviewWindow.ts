/// <amd-module name="@kovra/api/webviewWindow" />
// A window whose one web view shares its label: the window methods, plus the
// web view's own.
import { PhysicalPosition, PhysicalSize, type PositionRecord, type SizeRecord } from './dpi';
import type { EventTarget } from './event';
import { callCommand } from './internal/command';
import { internals } from './internal/kovra';
import { creationOptions, labelOf } from './internal/labels';
import { Window, type Color, type WindowOptions } from './window';

export class WebviewWindow extends Window {
  constructor(label: string, options: WindowOptions = {}) {
    super(label, { ...options, skip: true });
    if (!options.skip) {
      this.announceCreation(
        callCommand('webview', 'create_webview_window', { options: creationOptions(label, options) }),
      );
    }
  }

  static override getCurrent(): WebviewWindow {
    return getCurrentWebviewWindow();
  }

  static override getAll(): Promise<WebviewWindow[]> {
    return getAllWebviewWindows();
  }

  static override async getByLabel(label: string): Promise<WebviewWindow | null> {
    return (await getAllWebviewWindows()).find((window) => window.label === label) ?? null;
  }

  protected override eventTarget(): EventTarget {
    return { kind: 'WebviewWindow', label: this.label };
  }

  private callWebview<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
    return callCommand<T>('webview', command, { label: this.label, ...args });
  }

  /** Sets the window's colour, then, when that succeeded, the web view's. */
  override async setBackgroundColor(color?: Color | null): Promise<void> {
    const value = color ?? null;
    await callCommand('window', 'set_background_color', { label: this.label, value });
    await this.callWebview('set_webview_background_color', { value });
  }

  async position(): Promise<PhysicalPosition> {
    return new PhysicalPosition(await this.callWebview<PositionRecord>('webview_position'));
  }
  async size(): Promise<PhysicalSize> {
    return new PhysicalSize(await this.callWebview<SizeRecord>('webview_size'));
  }
  async setAutoResize(autoResize: boolean): Promise<void> {
    await this.callWebview('set_webview_auto_resize', { value: autoResize });
  }
  async setZoom(scaleFactor: number): Promise<void> {
    await this.callWebview('set_webview_zoom', { value: scaleFactor });
  }
  async reparent(window: Window | string): Promise<void> {
    await this.callWebview('reparent', { window: labelOf(window) });
  }
  async print(): Promise<void> {
    await this.callWebview('print');
  }
  async clearAllBrowsingData(): Promise<void> {
    await callCommand('webview', 'clear_all_browsing_data');
  }
}

export function getCurrentWebviewWindow(): WebviewWindow {
  return new WebviewWindow(internals().metadata.currentWebview.label, { skip: true });
}

export async function getAllWebviewWindows(): Promise<WebviewWindow[]> {
  const labels = await callCommand<string[]>('window', 'get_all_windows');
  return labels.map((label) => new WebviewWindow(label, { skip: true }));
}
