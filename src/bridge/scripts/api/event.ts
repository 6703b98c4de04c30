/// <amd-module name="@kovra/api/event" />
import { callCommand } from './internal/command';
import { internals, kovraGlobals } from './internal/kovra';
import { normaliseTarget, type TargetRecord } from './internal/labels';

export enum KovraEvent {
  WINDOW_RESIZED = 'kovra://resize',
  WINDOW_MOVED = 'kovra://move',
  WINDOW_CLOSE_REQUESTED = 'kovra://close-requested',
  WINDOW_DESTROYED = 'kovra://destroyed',
  WINDOW_FOCUS = 'kovra://focus',
  WINDOW_BLUR = 'kovra://blur',
  WINDOW_SCALE_FACTOR_CHANGED = 'kovra://scale-change',
  WINDOW_THEME_CHANGED = 'kovra://theme-changed',
  WINDOW_CREATED = 'kovra://window-created',
  WINDOW_SUSPENDED = 'kovra://suspended',
  WINDOW_RESUMED = 'kovra://resumed',
  WEBVIEW_CREATED = 'kovra://webview-created',
  DRAG_ENTER = 'kovra://drag-enter',
  DRAG_OVER = 'kovra://drag-over',
  DRAG_DROP = 'kovra://drag-drop',
  DRAG_LEAVE = 'kovra://drag-leave',
  /** A link into the application reached the running program; see {@link OpenUrlPayload}. */
  OPEN_URL = 'kovra://open-url',
}

/**
 * The payload of "kovra://open-url": the address of the cloud origin that a
 * `vorn://open/...` link (or a cloud address) given to a later start maps to.
 * While the main web view's page listens for it, the program does not
 * navigate, so the page can route to the address itself.
 */
export interface OpenUrlPayload {
  url: string;
}

export type EventName = `${KovraEvent}` | (string & Record<never, never>);

export type EventTarget = TargetRecord;

export interface Event<T> {
  event: EventName;
  /** The listener id the shell gave this listener. */
  id: number;
  payload: T;
}

export type EventCallback<T> = (event: Event<T>) => void;
export type UnlistenFn = () => Promise<void>;

export interface Options {
  /** A label (any window or web view of that label) or a target record. */
  target?: string | EventTarget;
}

// The page's own copy of the listener goes first, so that no delivery reaches
// the handler once unlistening has begun.
async function unlistenEvent(event: string, eventId: number): Promise<void> {
  const globals = kovraGlobals();
  globals.__KOVRA_EVENT_PLUGIN_INTERNALS__?.unregisterListener(event, eventId);
  const listeners = globals.__internal_unstable_listeners_object_id__?.[event];
  if (listeners) delete listeners[eventId];
  await callCommand('event', 'unlisten', { event, eventId });
}

export async function listen<T>(event: EventName, handler: EventCallback<T>, options?: Options): Promise<UnlistenFn> {
  const callbackId = internals().transformCallback(handler);
  let eventId: number;
  try {
    eventId = await callCommand<number>('event', 'listen', {
      event,
      target: normaliseTarget(options?.target),
      handler: callbackId,
    });
  } catch (failure) {
    internals().unregisterCallback(callbackId);
    throw failure;
  }
  return () => unlistenEvent(event, eventId);
}

export async function once<T>(event: EventName, handler: EventCallback<T>, options?: Options): Promise<UnlistenFn> {
  return listen<T>(
    event,
    (eventData) => {
      unlistenEvent(event, eventData.id).catch(() => {});
      handler(eventData);
    },
    options,
  );
}

export async function emit<T>(event: string, payload?: T): Promise<void> {
  await callCommand('event', 'emit', { event, payload });
}

export async function emitTo<T>(target: string | EventTarget, event: string, payload?: T): Promise<void> {
  await callCommand('event', 'emit_to', { target: normaliseTarget(target), event, payload });
}
