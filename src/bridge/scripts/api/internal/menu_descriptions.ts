/// <amd-module name="@kovra/api/internal/menu_descriptions" />
// Menu item options and item descriptions as the menu commands take them:
// existing items become [rid, kind], an `action` becomes a channel sent as the
// item's `handler`, icons and About icons go through the image conversion.
import { transformImage } from '../image';
import { Channel } from './channel';
import { internals } from './kovra';
import { MenuItemBase, type ItemReference } from './menu_items';

/** Members an item description or `new` options object may hold, before conversion. */
export interface DescriptionMembers {
  action?: (id: string) => void;
  items?: readonly unknown[];
  icon?: unknown;
  item?: unknown;
  [member: string]: unknown;
}

/**
 * The channels one command call creates. Should the call fail, no item will
 * ever report on them, so they are released together.
 */
export class CallChannels {
  readonly #opened: Channel<string>[] = [];

  open(action?: (id: string) => void): Channel<string> {
    const channel = new Channel<string>(action ?? (() => {}));
    this.#opened.push(channel);
    return channel;
  }

  release(): void {
    for (const channel of this.#opened.splice(0)) internals().unregisterCallback(channel.id);
  }

  /** Runs a call that sends these channels, releasing them if it fails. */
  async settle<T>(call: () => Promise<T>): Promise<T> {
    try {
      return await call();
    } catch (failure) {
      this.release();
      throw failure;
    }
  }
}

function predefinedArgument(item: unknown): unknown {
  if (typeof item !== 'object' || item === null || !('About' in item)) return item;
  const about = (item as { About: Record<string, unknown> | null }).About;
  if (!about || about.icon === undefined) return item;
  return { About: { ...about, icon: transformImage(about.icon) } };
}

/** The members of an options object or description, nested items included. */
export function describeMembers(members: DescriptionMembers, channels: CallChannels): Record<string, unknown> {
  const { action: _action, items, icon, item, ...rest } = members;
  const described: Record<string, unknown> = rest;
  if (items !== undefined) described.items = describeItems(items, channels);
  if (icon !== undefined) described.icon = transformImage(icon);
  if (item !== undefined) described.item = predefinedArgument(item);
  return described;
}

function describeItem(item: unknown, channels: CallChannels): unknown {
  if (item instanceof MenuItemBase) return item.toReference();
  if (Array.isArray(item) || typeof item !== 'object' || item === null) return item;
  const members = item as DescriptionMembers;
  const described = describeMembers(members, channels);
  if (members.action) described.handler = channels.open(members.action);
  return described;
}

/** A list of items or descriptions, each in its wire form. */
export function describeItems(items: readonly unknown[], channels: CallChannels): unknown[] {
  return items.map((item) => describeItem(item, channels));
}

export function referenceOf(item: MenuItemBase | ItemReference): ItemReference {
  return item instanceof MenuItemBase ? item.toReference() : item;
}
