/// <amd-module name="@kovra/api" />
// The page API object: one namespace of modules over the bridge. The bundle
// entry (global.ts) sets `__KOVRA_IIFE__` and `window.__KOVRA__` to this object.
// Each module is copied into a plain object, so pages can replace members as
// with any other object of theirs.
import * as app from './app';
import * as core from './core';
import * as dpi from './dpi';
import * as event from './event';
import * as image from './image';
import * as menu from './menu';
import * as mocks from './mocks';
import * as path from './path';
import * as tray from './tray';
import * as webview from './webview';
import * as webviewWindow from './webviewWindow';
import * as window from './window';

export interface KovraApi {
  app: typeof app;
  core: typeof core;
  dpi: typeof dpi;
  event: typeof event;
  image: typeof image;
  menu: typeof menu;
  mocks: typeof mocks;
  path: typeof path;
  tray: typeof tray;
  webview: typeof webview;
  webviewWindow: typeof webviewWindow;
  window: typeof window;
}

declare global {
  interface Window {
    __KOVRA__: KovraApi;
  }
  var __KOVRA_IIFE__: KovraApi;
}

export const api: KovraApi = {
  app: { ...app },
  core: { ...core },
  dpi: { ...dpi },
  event: { ...event },
  image: { ...image },
  menu: { ...menu },
  mocks: { ...mocks },
  path: { ...path },
  tray: { ...tray },
  webview: { ...webview },
  webviewWindow: { ...webviewWindow },
  window: { ...window },
};
