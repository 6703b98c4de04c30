/// <amd-module name="@kovra/api/tray" />
// Tray icons. The shell has no tray support, so every call is answered with
// its not-found text; the calls are made all the same, as the access rules
// decide before that answer.
import { Channel, Resource } from './core';
import { transformImage, type Image } from './image';
import { callCommand } from './internal/command';
import { internals } from './internal/kovra';

export type TrayImage = string | Image | Uint8Array | ArrayBuffer | number[];

/** A menu as tray commands take it: its handle and kind. */
export interface TrayMenu {
  rid: number;
  kind: string;
}

export interface TrayIconOptions {
  id?: string;
  icon?: TrayImage;
  menu?: TrayMenu;
  tooltip?: string;
  title?: string;
  tempDirPath?: string;
  iconAsTemplate?: boolean;
  showMenuOnLeftClick?: boolean;
  action?: (event: unknown) => void;
}

function menuArgument(menu?: TrayMenu | null): [number, string] | null {
  return menu ? [menu.rid, menu.kind] : null;
}

export class TrayIcon extends Resource {
  readonly id: string;

  constructor(rid: number, id: string) {
    super(rid);
    this.id = id;
  }

  static async new(options: TrayIconOptions = {}): Promise<TrayIcon> {
    const { action, icon, menu, ...rest } = options;
    const handler = new Channel<unknown>(action ?? (() => {}));
    try {
      const [rid, id] = await callCommand<[number, string]>('tray', 'new', {
        options: {
          ...rest,
          icon: icon === undefined ? undefined : transformImage(icon),
          menu: menu === undefined ? undefined : menuArgument(menu),
        },
        handler,
      });
      return new TrayIcon(rid, id);
    } catch (failure) {
      // No tray icon, so nothing will arrive on the action channel.
      internals().unregisterCallback(handler.id);
      throw failure;
    }
  }

  static async getById(id: string): Promise<TrayIcon | null> {
    const rid = await callCommand<number | null>('tray', 'get_by_id', { id });
    return rid === null ? null : new TrayIcon(rid, id);
  }

  static removeById(id: string): Promise<void> {
    return callCommand('tray', 'remove_by_id', { id });
  }

  private async call(command: string, args: Record<string, unknown>): Promise<void> {
    await callCommand('tray', command, { rid: this.rid, ...args });
  }

  setIcon(icon: TrayImage | null): Promise<void> {
    return this.call('set_icon', { icon: transformImage(icon) });
  }
  setMenu(menu: TrayMenu | null): Promise<void> {
    return this.call('set_menu', { menu: menuArgument(menu) });
  }
  setTooltip(tooltip: string | null): Promise<void> {
    return this.call('set_tooltip', { tooltip });
  }
  setTitle(title: string | null): Promise<void> {
    return this.call('set_title', { title });
  }
  setVisible(visible: boolean): Promise<void> {
    return this.call('set_visible', { visible });
  }
  setTempDirPath(path: string | null): Promise<void> {
    return this.call('set_temp_dir_path', { path });
  }
  setIconAsTemplate(asTemplate: boolean): Promise<void> {
    return this.call('set_icon_as_template', { asTemplate });
  }
  setShowMenuOnLeftClick(onLeft: boolean): Promise<void> {
    return this.call('set_show_menu_on_left_click', { onLeft });
  }
}
