/// <amd-module name="@kovra/api/menu" />
// Native menus built from the page: the application menu, window menus and
// context menus, and the items in them. Every item is a resource of this page,
// and its `action` hears of its activations through a channel.
import { transformImage, type Image } from './image';
import { callCommand } from './internal/command';
import { positionArgument, type AnyPosition } from './internal/forms';
import { labelOf } from './internal/labels';
import { CallChannels, describeItems, describeMembers, referenceOf } from './internal/menu_descriptions';
import { ActionItem, MenuItemBase, type ItemKind, type ItemReference } from './internal/menu_items';

export type { ItemKind, ItemReference };

const nativeIconNames = [
  'Add', 'Advanced', 'Bluetooth', 'Bookmarks', 'Caution', 'ColorPanel', 'ColumnView', 'Computer',
  'EnterFullScreen', 'Everyone', 'ExitFullScreen', 'FlowView', 'Folder', 'FolderBurnable', 'FolderSmart',
  'FollowLinkFreestanding', 'FontPanel', 'GoLeft', 'GoRight', 'Home', 'IChatTheater', 'IconView', 'Info',
  'InvalidDataFreestanding', 'LeftFacingTriangle', 'ListView', 'LockLocked', 'LockUnlocked', 'MenuMixedState',
  'MenuOnState', 'MobileMe', 'MultipleDocuments', 'Network', 'Path', 'PreferencesGeneral', 'QuickLook',
  'RefreshFreestanding', 'Refresh', 'Remove', 'RevealFreestanding', 'RightFacingTriangle', 'Share', 'Slideshow',
  'SmartBadge', 'StatusAvailable', 'StatusNone', 'StatusPartiallyAvailable', 'StatusUnavailable',
  'StopProgressFreestanding', 'StopProgress', 'TrashEmpty', 'TrashFull', 'User', 'UserAccounts', 'UserGroup',
  'UserGuest',
] as const;

/** A standard template image of the platform, named by its own text. */
export type NativeIcon = (typeof nativeIconNames)[number];

// Built from the list, so each name is written once in the bundle.
export const NativeIcon = Object.fromEntries(nativeIconNames.map((name) => [name, name])) as {
  readonly [Name in NativeIcon]: Name;
};

/** An item's icon: a native icon name, an image handle or RGBA pixels. */
export type MenuIcon = NativeIcon | Image | { rgba: number[] | Uint8Array; width: number; height: number };

export interface AboutMetadata {
  name?: string;
  version?: string;
  shortVersion?: string;
  authors?: string[];
  comments?: string;
  copyright?: string;
  license?: string;
  website?: string;
  websiteLabel?: string;
  credits?: string;
  icon?: Image | { rgba: number[] | Uint8Array; width: number; height: number };
}

/** A standard item that the platform implements. */
export type PredefinedItem =
  | 'Separator'
  | 'Copy'
  | 'Cut'
  | 'Paste'
  | 'SelectAll'
  | 'Undo'
  | 'Redo'
  | 'Minimize'
  | 'Maximize'
  | 'Fullscreen'
  | 'Hide'
  | 'HideOthers'
  | 'ShowAll'
  | 'CloseWindow'
  | 'Quit'
  | 'Services'
  | 'BringAllToFront'
  | { About: AboutMetadata | null };

/** Activations of an item arrive with the item's id. */
export type MenuAction = (id: string) => void;

export interface MenuItemOptions {
  id?: string;
  text: string;
  enabled?: boolean;
  /** A shortcut, for example "CmdOrCtrl+Shift+K". */
  accelerator?: string;
  action?: MenuAction;
}

export interface CheckMenuItemOptions extends MenuItemOptions {
  checked: boolean;
}

export interface IconMenuItemOptions extends MenuItemOptions {
  icon: MenuIcon;
}

export interface PredefinedMenuItemOptions {
  item: PredefinedItem;
  /** Replaces the platform's title. */
  text?: string;
}

/** An item for a menu's item list: an item object or a description of a new one. */
export type MenuItemDescription =
  | MenuItemBase
  | ItemReference
  | PredefinedMenuItemOptions
  | CheckMenuItemOptions
  | IconMenuItemOptions
  | SubmenuOptions
  | MenuItemOptions;

export interface SubmenuOptions {
  id?: string;
  text: string;
  enabled?: boolean;
  icon?: MenuIcon;
  items?: MenuItemDescription[];
}

export interface MenuOptions {
  id?: string;
  items?: MenuItemDescription[];
}

export type MenuItemObject = Menu | Submenu | MenuItem | PredefinedMenuItem | CheckMenuItem | IconMenuItem;

/** An item answered by a menu command, as [rid, id, kind]. */
export type ItemEntry = [rid: number, id: string, kind: ItemKind];

/** Creates an item of `kind`; `options` may hold an action and nested items. */
async function create(kind: ItemKind, options: object = {}): Promise<[number, string]> {
  const channels = new CallChannels();
  const { action } = options as { action?: MenuAction };
  const args = {
    kind,
    options: describeMembers({ ...options }, channels),
    handler: channels.open(action),
  };
  return channels.settle(() => callCommand<[number, string]>('menu', 'new', args));
}

function orNull<T>(entry: T | null, wrap: (entry: T) => MenuItemObject): MenuItemObject | null {
  return entry === null ? null : wrap(entry);
}

/** The page object of an item the shell names by [rid, id, kind]. */
export function itemFromKind([rid, id, kind]: ItemEntry): MenuItemObject {
  const made = itemClasses[kind];
  if (!made) throw new TypeError(`unexpected menu item kind: ${String(kind)}`);
  return new made(rid, id);
}

/** What Menu and Submenu share: the items they hold and showing them. */
abstract class MenuContainer extends MenuItemBase {
  private async change(command: string, items: MenuItemDescription | MenuItemDescription[], args = {}) {
    const channels = new CallChannels();
    const described = describeItems(Array.isArray(items) && !isReference(items) ? items : [items], channels);
    await channels.settle(() => this.call(command, { items: described, ...args }));
  }

  /** Adds one item or several at the end. */
  append(items: MenuItemDescription | MenuItemDescription[]): Promise<void> {
    return this.change('append', items);
  }
  prepend(items: MenuItemDescription | MenuItemDescription[]): Promise<void> {
    return this.change('prepend', items);
  }
  insert(items: MenuItemDescription | MenuItemDescription[], position: number): Promise<void> {
    return this.change('insert', items, { position });
  }
  async remove(item: MenuItemBase | ItemReference): Promise<void> {
    await this.call('remove', { item: referenceOf(item) });
  }
  async removeAt(position: number): Promise<MenuItemObject | null> {
    return orNull(await this.call<ItemEntry | null>('remove_at', { position }), itemFromKind);
  }
  async items(): Promise<MenuItemObject[]> {
    return (await this.call<ItemEntry[]>('items')).map(itemFromKind);
  }
  async get(id: string): Promise<MenuItemObject | null> {
    return orNull(await this.call<ItemEntry | null>('get', { id }), itemFromKind);
  }
  /** Shows the menu over a window (this page's by default), at `at` or at the mouse. */
  async popup(at?: AnyPosition | null, window?: { label: string } | string | null): Promise<void> {
    await this.call('popup', {
      at: at ? positionArgument(at) : null,
      window: window ? labelOf(window) : null,
    });
  }
}

function isReference(items: unknown[]): boolean {
  return items.length === 2 && typeof items[0] === 'number' && typeof items[1] === 'string';
}

function menuOrNull(entry: [number, string] | null): Menu | null {
  return entry === null ? null : new Menu(entry[0], entry[1]);
}

export class Menu extends MenuContainer {
  readonly kind = 'Menu';

  static async new(options?: MenuOptions): Promise<Menu> {
    const [rid, id] = await create('Menu', options);
    return new Menu(rid, id);
  }

  /** A new menu holding the program's default application menu. */
  static async default(): Promise<Menu> {
    const [rid, id] = await callCommand<[number, string]>('menu', 'create_default');
    return new Menu(rid, id);
  }

  /** Makes this the application menu; answers the menu it replaces. */
  async setAsAppMenu(): Promise<Menu | null> {
    return menuOrNull(await this.call('set_as_app_menu'));
  }

  /** Makes this the menu of a window (this page's by default); answers the one it replaces. */
  async setAsWindowMenu(window?: { label: string } | string | null): Promise<Menu | null> {
    return menuOrNull(await this.call('set_as_window_menu', { window: window ? labelOf(window) : null }));
  }
}

export class Submenu extends MenuContainer {
  readonly kind = 'Submenu';

  static async new(options: SubmenuOptions): Promise<Submenu> {
    const [rid, id] = await create('Submenu', options);
    return new Submenu(rid, id);
  }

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
  /** Sets the icon; none removes it. */
  async setIcon(icon?: MenuIcon | null): Promise<void> {
    await this.call('set_icon', { icon: iconArgument(icon) });
  }
  async setAsWindowsMenuForNSApp(): Promise<void> {
    await this.call('set_as_windows_menu_for_nsapp');
  }
  async setAsHelpMenuForNSApp(): Promise<void> {
    await this.call('set_as_help_menu_for_nsapp');
  }
}

export class MenuItem extends ActionItem {
  readonly kind = 'MenuItem';

  static async new(options: MenuItemOptions): Promise<MenuItem> {
    const [rid, id] = await create('MenuItem', options);
    return new MenuItem(rid, id);
  }
}

export class CheckMenuItem extends ActionItem {
  readonly kind = 'Check';

  static async new(options: CheckMenuItemOptions): Promise<CheckMenuItem> {
    const [rid, id] = await create('Check', options);
    return new CheckMenuItem(rid, id);
  }

  isChecked(): Promise<boolean> {
    return this.call('is_checked');
  }
  async setChecked(checked: boolean): Promise<void> {
    await this.call('set_checked', { checked });
  }
}

export class IconMenuItem extends ActionItem {
  readonly kind = 'Icon';

  static async new(options: IconMenuItemOptions): Promise<IconMenuItem> {
    const [rid, id] = await create('Icon', options);
    return new IconMenuItem(rid, id);
  }

  /** Sets the icon; none removes it. */
  async setIcon(icon?: MenuIcon | null): Promise<void> {
    await this.call('set_icon', { icon: iconArgument(icon) });
  }
}

export class PredefinedMenuItem extends MenuItemBase {
  readonly kind = 'Predefined';

  static async new(options: PredefinedMenuItemOptions): Promise<PredefinedMenuItem> {
    const [rid, id] = await create('Predefined', options);
    return new PredefinedMenuItem(rid, id);
  }

  text(): Promise<string> {
    return this.call('text');
  }
  async setText(text: string): Promise<void> {
    await this.call('set_text', { text });
  }
}

function iconArgument(icon?: MenuIcon | null): unknown {
  return icon == null ? null : transformImage(icon);
}

const itemClasses: Record<ItemKind, new (rid: number, id: string) => MenuItemObject> = {
  Menu,
  MenuItem,
  Predefined: PredefinedMenuItem,
  Submenu,
  Check: CheckMenuItem,
  Icon: IconMenuItem,
};
