/// <amd-module name="@kovra/api/internal/instance_events" />
// Events of one window or web view object. "kovra://created" and
// "kovra://error" belong to the object alone: the page raises them after its
// create command and the shell never hears of them.
import { PhysicalPosition } from '../dpi';
import {
  emit as emitEvent,
  emitTo as emitEventTo,
  KovraEvent,
  listen as listenEvent,
  once as onceEvent,
  type Event,
  type EventCallback,
  type EventName,
  type EventTarget,
  type UnlistenFn,
} from '../event';

const CREATED_EVENT = 'kovra://created';
const ERROR_EVENT = 'kovra://error';
const localEvents: ReadonlySet<string> = new Set([CREATED_EVENT, ERROR_EVENT]);

function isLocalEvent(event: string): boolean {
  return localEvents.has(event);
}

class LocalListeners {
  readonly #handlers = new Map<string, Set<EventCallback<any>>>();

  add<T>(event: string, handler: EventCallback<T>, once = false): UnlistenFn {
    const handlers = this.#handlers.get(event) ?? new Set<EventCallback<any>>();
    this.#handlers.set(event, handlers);
    const entry: EventCallback<T> = once
      ? (data) => {
          handlers.delete(entry);
          handler(data);
        }
      : handler;
    handlers.add(entry);
    return async () => {
      handlers.delete(entry);
    };
  }

  dispatch(event: string, payload: unknown): void {
    for (const handler of [...(this.#handlers.get(event) ?? [])]) {
      handler({ event, id: -1, payload });
    }
  }
}

/**
 * listen, once, emit and emitTo of one window or web view object: its own
 * events stay with it, the others go through the shell with its target.
 */
export class InstanceEvents {
  readonly #local = new LocalListeners();
  readonly #target: () => EventTarget;

  constructor(target: () => EventTarget) {
    this.#target = target;
  }

  async listen<T>(event: EventName, handler: EventCallback<T>): Promise<UnlistenFn> {
    if (isLocalEvent(event)) return this.#local.add(event, handler);
    return listenEvent(event, handler, { target: this.#target() });
  }

  async once<T>(event: EventName, handler: EventCallback<T>): Promise<UnlistenFn> {
    if (isLocalEvent(event)) return this.#local.add(event, handler, true);
    return onceEvent(event, handler, { target: this.#target() });
  }

  async emit<T>(event: string, payload?: T): Promise<void> {
    if (isLocalEvent(event)) return this.#local.dispatch(event, payload);
    return emitEvent(event, payload);
  }

  async emitTo<T>(target: string | EventTarget, event: string, payload?: T): Promise<void> {
    if (isLocalEvent(event)) return this.#local.dispatch(event, payload);
    return emitEventTo(target, event, payload);
  }

  /** Raises "kovra://created" or "kovra://error" on the object once its creation settles. */
  announceCreation(creation: Promise<unknown>): void {
    creation.then(
      () => this.emit(CREATED_EVENT),
      (failure) => this.emit(ERROR_EVENT, failure),
    );
  }
}

type Listen = <T>(event: EventName, handler: EventCallback<T>) => Promise<UnlistenFn>;

export type DragDropEvent =
  | { type: 'enter'; paths: string[]; position: PhysicalPosition }
  | { type: 'over'; position: PhysicalPosition }
  | { type: 'drop'; paths: string[]; position: PhysicalPosition }
  | { type: 'leave' };

interface DragPayload {
  paths?: string[];
  position: { x: number; y: number };
}

function unlistenAll(unlisteners: UnlistenFn[]): UnlistenFn {
  return async () => {
    await Promise.all(unlisteners.map((unlisten) => unlisten()));
  };
}

/** The four drag events merged into one handler with typed payloads. */
export async function listenDragDrop(listen: Listen, handler: EventCallback<DragDropEvent>): Promise<UnlistenFn> {
  const relay =
    (toPayload: (payload: DragPayload) => DragDropEvent) =>
    (event: Event<DragPayload>): void =>
      handler({ ...event, payload: toPayload(event.payload) });
  return unlistenAll(
    await Promise.all([
      listen<DragPayload>(
        KovraEvent.DRAG_ENTER,
        relay((p) => ({ type: 'enter', paths: p.paths ?? [], position: new PhysicalPosition(p.position) })),
      ),
      listen<DragPayload>(
        KovraEvent.DRAG_OVER,
        relay((p) => ({ type: 'over', position: new PhysicalPosition(p.position) })),
      ),
      listen<DragPayload>(
        KovraEvent.DRAG_DROP,
        relay((p) => ({ type: 'drop', paths: p.paths ?? [], position: new PhysicalPosition(p.position) })),
      ),
      listen<null>(KovraEvent.DRAG_LEAVE, (event) => handler({ ...event, payload: { type: 'leave' } })),
    ]),
  );
}

/** Focus and blur merged into one handler: true on focus, false on blur. */
export async function listenFocusChanged(listen: Listen, handler: EventCallback<boolean>): Promise<UnlistenFn> {
  return unlistenAll(
    await Promise.all([
      listen<null>(KovraEvent.WINDOW_FOCUS, (event) => handler({ ...event, payload: true })),
      listen<null>(KovraEvent.WINDOW_BLUR, (event) => handler({ ...event, payload: false })),
    ]),
  );
}
