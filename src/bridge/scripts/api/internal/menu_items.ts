/// <amd-module name="@kovra/api/internal/menu_items" />
// What every menu item object shares: its handle, id and kind, and calls to
// the menu commands that name it by handle and kind.
import { Resource } from '../core';
import { callCommand } from './command';

/** The kinds of menu items, as the menu commands name them. */
export type ItemKind = 'Menu' | 'MenuItem' | 'Predefined' | 'Submenu' | 'Check' | 'Icon';

/** An existing item as menu commands take it. */
export type ItemReference = [rid: number, kind: ItemKind];

export abstract class MenuItemBase extends Resource {
  /** The id that the item's activations carry. */
  readonly id: string;
  abstract readonly kind: ItemKind;

  constructor(rid: number, id: string) {
    super(rid);
    this.id = id;
  }

  protected call<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
    return callCommand<T>('menu', command, { rid: this.rid, kind: this.kind, ...args });
  }

  /** The item as a reference inside item lists. */
  toReference(): ItemReference {
    return [this.rid, this.kind];
  }
}

/** Clickable items: a title, enabled or not, and a shortcut. */
export abstract class ActionItem extends MenuItemBase {
  text(): Promise<string> {
    return this.call('text');
  }
  async setText(text: string): Promise<void> {
    await this.call('set_text', { text });
  }
  isEnabled(): Promise<boolean> {
    return this.call('is_enabled');
  }
  async setEnabled(enabled: boolean): Promise<void> {
    await this.call('set_enabled', { enabled });
  }
  /** Sets the shortcut, for example "CmdOrCtrl+Shift+K"; none removes it. */
  async setAccelerator(accelerator?: string | null): Promise<void> {
    await this.call('set_accelerator', { accelerator: accelerator ?? null });
  }
}
