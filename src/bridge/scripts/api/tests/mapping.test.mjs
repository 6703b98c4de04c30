// Every function and method of the page API that calls the shell: the exact
// command and arguments it sends, and what it makes of the answer.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { test } from 'node:test';
import { installPage, shell } from './fake_internals.mjs';
import { api } from '../index.ts';

installPage();
const { app, core, dpi, event, image, menu, path, tray, webview, webviewWindow, window: win } = api;

const w = new win.Window('w1', { skip: true });
const wv = new webview.Webview(w, 'v1', { skip: true });
const ww = new webviewWindow.WebviewWindow('ww1', { skip: true });
const img = new image.Image(42);
const icon = new tray.TrayIcon(8, 'tray-1');
const bar = new menu.Menu(16, 'm1');
const sub = new menu.Submenu(15, 's1');
const plain = new menu.MenuItem(11, 'i1');
const checked = new menu.CheckMenuItem(12, 'c1');
const iconItem = new menu.IconMenuItem(13, 'n1');
const predefined = new menu.PredefinedMenuItem(14, 'p1');
const pixels = { rgba: [1, 2, 3, 4], width: 1, height: 1 };
const isItem = (cls, rid, id) => (v) => v instanceof cls && v.rid === rid && v.id === id;
const sized = { width: 3, height: 4 };
const placed = { x: -1, y: 2 };
const monitor = { name: 'M', size: sized, position: placed, workArea: { position: placed, size: sized }, scaleFactor: 2 };

const isPhysicalSize = (value) => value instanceof dpi.PhysicalSize && value.width === 3 && value.height === 4;
const isPhysicalPosition = (value) => value instanceof dpi.PhysicalPosition && value.x === -1 && value.y === 2;
const isMonitor = (value) =>
  isPhysicalSize(value.size) && isPhysicalPosition(value.position) &&
  isPhysicalSize(value.workArea.size) && isPhysicalPosition(value.workArea.position) && value.scaleFactor === 2;
const isNull = (value) => value === null;
const isUndefined = (value) => value === undefined;

// [name, call, [[command, arguments, answer], ...], check of the result]
// "<callback>" and "<channel>" stand for the callback id and channel a call creates.
const rows = [
  ['app.getName', () => app.getName(), [['plugin:app|name', {}, 'VORN']], (v) => v === 'VORN'],
  ['app.getVersion', () => app.getVersion(), [['plugin:app|version', {}, '0.1.0']], (v) => v === '0.1.0'],
  ['app.getIdentifier', () => app.getIdentifier(), [['plugin:app|identifier', {}, 'id']], (v) => v === 'id'],
  ['app.getKovraVersion', () => app.getKovraVersion(), [['plugin:app|kovra_version', {}, '2.11.5']], (v) => v === '2.11.5'],
  ['app.getBundleType', () => app.getBundleType(), [['plugin:app|bundle_type', {}, 'app']], (v) => v === app.BundleType.App],
  ['app.supportsMultipleWindows', () => app.supportsMultipleWindows(), [['plugin:app|supports_multiple_windows', {}, true]], (v) => v === true],
  ['app.show', () => app.show(), [['plugin:app|app_show', {}, null]], isUndefined],
  ['app.hide', () => app.hide(), [['plugin:app|app_hide', {}, null]], isUndefined],
  ['app.setTheme', () => app.setTheme('dark'), [['plugin:app|set_app_theme', { theme: 'dark' }, null]], isUndefined],
  ['app.setTheme()', () => app.setTheme(), [['plugin:app|set_app_theme', { theme: null }, null]], isUndefined],
  ['app.setDockVisibility', () => app.setDockVisibility(false), [['plugin:app|set_dock_visibility', { visible: false }, null]], isUndefined],
  ['app.removeDataStore', () => app.removeDataStore(new Array(16).fill(1)), [['plugin:app|remove_data_store', { uuid: new Array(16).fill(1) }, null]], isUndefined],
  ['app.fetchDataStoreIdentifiers', () => app.fetchDataStoreIdentifiers(), [['plugin:app|fetch_data_store_identifiers', {}, [[1]]]], (v) => v[0][0] === 1],
  ['app.defaultWindowIcon', () => app.defaultWindowIcon(), [['plugin:app|default_window_icon', {}, 7]], (v) => v instanceof image.Image && v.rid === 7],
  ['app.defaultWindowIcon none', () => app.defaultWindowIcon(), [['plugin:app|default_window_icon', {}, null]], isNull],
  ['app.onBackButtonPress', () => app.onBackButtonPress(() => {}), [['plugin:app|register_listener', { event: 'back-button', handler: '<channel>' }, null]], (v) => v instanceof core.PluginListener && v.plugin === 'app'],

  ['core.invoke', () => core.invoke('plugin:x|y', { a: 1 }), [['plugin:x|y', { a: 1 }, 5]], (v) => v === 5],
  ['core.invoke no args', () => core.invoke('plugin:x|y'), [['plugin:x|y', {}, null]], isNull],
  ['Resource.close', () => new core.Resource(5).close(), [['plugin:resources|close', { rid: 5 }, null]], isUndefined],
  ['core.checkPermissions', () => core.checkPermissions('cam'), [['plugin:cam|check_permissions', {}, 'granted']], (v) => v === 'granted'],
  ['core.requestPermissions', () => core.requestPermissions('cam'), [['plugin:cam|request_permissions', {}, 'denied']], (v) => v === 'denied'],
  ['PluginListener.unregister', () => new core.PluginListener('app', 'back-button', 9).unregister(), [['plugin:app|remove_listener', { event: 'back-button', channelId: 9 }, null]], isUndefined],

  ['Image.new', () => image.Image.new(new Uint8Array([1, 2, 3, 4]), 1, 1), [['plugin:image|new', { rgba: [1, 2, 3, 4], width: 1, height: 1 }, 9]], (v) => v instanceof image.Image && v.rid === 9],
  ['Image.fromBytes', () => image.Image.fromBytes([1, 2]), [['plugin:image|from_bytes', { bytes: [1, 2] }, 3]], (v) => v.rid === 3],
  ['Image.fromPath', () => image.Image.fromPath('/a.png'), [['plugin:image|from_path', { path: '/a.png' }, 4]], (v) => v.rid === 4],
  ['Image.rgba', () => img.rgba(), [['plugin:image|rgba', { rid: 42 }, [1, 2]]], (v) => v instanceof Uint8Array && v.join() === '1,2'],
  ['Image.size', () => img.size(), [['plugin:image|size', { rid: 42 }, sized]], (v) => v.width === 3 && v.height === 4],
  ['Image.close', () => img.close(), [['plugin:resources|close', { rid: 42 }, null]], isUndefined],

  ['path.resolveResource', () => path.resolveResource('a/b'), [['plugin:path|resolve_directory', { directory: 11, path: 'a/b' }, '/r/a/b']], (v) => v === '/r/a/b'],
  ['path.join', () => path.join('a', '/b'), [['plugin:path|join', { paths: ['a', '/b'] }, 'a/b']], (v) => v === 'a/b'],
  ['path.resolve', () => path.resolve('a', 'b', 'c'), [['plugin:path|resolve', { paths: ['a', 'b', 'c'] }, '/a/b/c']], (v) => v === '/a/b/c'],
  ['path.normalize', () => path.normalize('a/./b'), [['plugin:path|normalize', { path: 'a/./b' }, 'a/b']], (v) => v === 'a/b'],
  ['path.dirname', () => path.dirname('/a/b'), [['plugin:path|dirname', { path: '/a/b' }, '/a']], (v) => v === '/a'],
  ['path.extname', () => path.extname('a.txt'), [['plugin:path|extname', { path: 'a.txt' }, 'txt']], (v) => v === 'txt'],
  ['path.basename', () => path.basename('/x/y.txt', '.txt'), [['plugin:path|basename', { path: '/x/y.txt', ext: '.txt' }, 'y']], (v) => v === 'y'],
  ['path.basename no ext', () => path.basename('/x/y'), [['plugin:path|basename', { path: '/x/y' }, 'y']], (v) => v === 'y'],
  ['path.isAbsolute', () => path.isAbsolute('/a'), [['plugin:path|is_absolute', { path: '/a' }, true]], (v) => v === true],

  ['window.getAllWindows', () => win.getAllWindows(), [['plugin:window|get_all_windows', {}, ['main', 'b']]], (v) => v.every((x) => x instanceof win.Window) && v.map((x) => x.label).join() === 'main,b'],
  ['window.currentMonitor', () => win.currentMonitor(), [['plugin:window|current_monitor', {}, monitor]], isMonitor],
  ['window.currentMonitor none', () => win.currentMonitor(), [['plugin:window|current_monitor', {}, null]], isNull],
  ['window.primaryMonitor', () => win.primaryMonitor(), [['plugin:window|primary_monitor', {}, monitor]], isMonitor],
  ['window.availableMonitors', () => win.availableMonitors(), [['plugin:window|available_monitors', {}, [monitor, monitor]]], (v) => v.length === 2 && v.every(isMonitor)],
  ['window.monitorFromPoint', () => win.monitorFromPoint(1.5, 2), [['plugin:window|monitor_from_point', { x: 1.5, y: 2 }, monitor]], isMonitor],
  ['window.cursorPosition', () => win.cursorPosition(), [['plugin:window|cursor_position', {}, placed]], isPhysicalPosition],
  ['Window.getByLabel', () => win.Window.getByLabel('b'), [['plugin:window|get_all_windows', {}, ['main', 'b']]], (v) => v.label === 'b'],
  ['new Window', () => new win.Window('w2', { title: 'T', parent: w }), [['plugin:window|create', { options: { title: 'T', parent: 'w1', label: 'w2' } }, null]], (v) => v.label === 'w2'],

  ...[
    ['scaleFactor', 2, (v) => v === 2],
    ['innerPosition', placed, isPhysicalPosition],
    ['outerPosition', placed, isPhysicalPosition],
    ['innerSize', sized, isPhysicalSize],
    ['outerSize', sized, isPhysicalSize],
    ...['isFullscreen', 'isMinimized', 'isMaximized', 'isFocused', 'isDecorated', 'isResizable', 'isMaximizable',
        'isMinimizable', 'isClosable', 'isVisible', 'isEnabled', 'isAlwaysOnTop'].map((m) => [m, true, (v) => v === true]),
    ['title', 'T', (v) => v === 'T'],
    ['theme', 'dark', (v) => v === 'dark'],
    ['activityName', null, isNull],
    ['sceneIdentifier', null, isNull],
    ...['center', 'maximize', 'unmaximize', 'toggleMaximize', 'minimize', 'unminimize', 'show', 'hide', 'close',
        'destroy', 'setFocus', 'startDragging'].map((m) => [m, null, isUndefined]),
  ].map(([method, answer, check]) => {
    const command = method.replace(/[A-Z]/g, (c) => `_${c.toLowerCase()}`);
    return [`Window.${method}`, () => w[method](), [[`plugin:window|${command}`, { label: 'w1' }, answer]], check];
  }),

  ...[
    ['setResizable', 'set_resizable', false, false],
    ['setEnabled', 'set_enabled', true, true],
    ['setMaximizable', 'set_maximizable', false, false],
    ['setMinimizable', 'set_minimizable', false, false],
    ['setClosable', 'set_closable', false, false],
    ['setTitle', 'set_title', 'T', 'T'],
    ['setDecorations', 'set_decorations', false, false],
    ['setShadow', 'set_shadow', true, true],
    ['setEffects', 'set_effects', { effects: ['mica'], state: 'active', radius: 2 }, { effects: ['mica'], state: 'active', radius: 2 }],
    ['setAlwaysOnTop', 'set_always_on_top', true, true],
    ['setAlwaysOnBottom', 'set_always_on_bottom', true, true],
    ['setContentProtected', 'set_content_protected', true, true],
    ['setSize', 'set_size', new dpi.LogicalSize(1.5, 2), { Logical: { width: 1.5, height: 2 } }],
    ['setSize', 'set_size', new dpi.Size(new dpi.PhysicalSize(3, 4)), { Physical: { width: 3, height: 4 } }],
    ['setMinSize', 'set_min_size', new dpi.PhysicalSize(3, 4), { Physical: { width: 3, height: 4 } }],
    ['setMinSize', 'set_min_size', undefined, null],
    ['setMaxSize', 'set_max_size', new dpi.LogicalSize(5, 6), { Logical: { width: 5, height: 6 } }],
    ['setMaxSize', 'set_max_size', null, null],
    ['setSizeConstraints', 'set_size_constraints', { minWidth: 1, maxHeight: 2 }, { minWidth: { Logical: 1 }, minHeight: null, maxWidth: null, maxHeight: { Logical: 2 } }],
    ['setPosition', 'set_position', new dpi.LogicalPosition(1, 2), { Logical: { x: 1, y: 2 } }],
    ['setPosition', 'set_position', new dpi.Position(new dpi.PhysicalPosition(-3, 4)), { Physical: { x: -3, y: 4 } }],
    ['setCursorPosition', 'set_cursor_position', new dpi.PhysicalPosition(5, 6), { Physical: { x: 5, y: 6 } }],
    ['setFullscreen', 'set_fullscreen', true, true],
    ['setSimpleFullscreen', 'set_simple_fullscreen', true, true],
    ['setFocusable', 'set_focusable', false, false],
    ['setIcon', 'set_icon', img, 42],
    ['setIcon', 'set_icon', '/icon.png', '/icon.png'],
    ['setIcon', 'set_icon', { rgba: [1, 2, 3, 4], width: 1, height: 1 }, { rgba: [1, 2, 3, 4], width: 1, height: 1 }],
    ['setSkipTaskbar', 'set_skip_taskbar', true, true],
    ['setCursorGrab', 'set_cursor_grab', true, true],
    ['setCursorVisible', 'set_cursor_visible', false, false],
    ['setCursorIcon', 'set_cursor_icon', 'hand', 'hand'],
    ['setIgnoreCursorEvents', 'set_ignore_cursor_events', true, true],
    ['setVisibleOnAllWorkspaces', 'set_visible_on_all_workspaces', true, true],
    ['setProgressBar', 'set_progress_bar', { status: 'normal', progress: 50 }, { status: 'normal', progress: 50 }],
    ['setBadgeCount', 'set_badge_count', 3, 3],
    ['setBadgeCount', 'set_badge_count', undefined, null],
    ['setBadgeLabel', 'set_badge_label', 'x', 'x'],
    ['setOverlayIcon', 'set_overlay_icon', img, 42],
    ['setTitleBarStyle', 'set_title_bar_style', 'overlay', 'overlay'],
    ['setTheme', 'set_theme', 'light', 'light'],
    ['setTheme', 'set_theme', undefined, null],
    ['setBackgroundColor', 'set_background_color', '#fff', '#fff'],
    ['startResizeDragging', 'start_resize_dragging', 'East', 'East'],
    ['requestUserAttention', 'request_user_attention', win.UserAttentionType.Critical, { type: 'Critical' }],
    ['requestUserAttention', 'request_user_attention', win.UserAttentionType.Informational, { type: 'Informational' }],
    ['requestUserAttention', 'request_user_attention', undefined, null],
  ].map(([method, command, parameter, value]) => [
    `Window.${method}(${JSON.stringify(parameter)})`,
    () => w[method](parameter),
    [[`plugin:window|${command}`, { label: 'w1', value }, null]],
    isUndefined,
  ]),
  ['Window.clearEffects', () => w.clearEffects(), [['plugin:window|set_effects', { label: 'w1', value: null }, null]], isUndefined],

  ['webview.getAllWebviews', () => webview.getAllWebviews(), [['plugin:webview|get_all_webviews', {}, [{ windowLabel: 'main', label: 'v' }]]], (v) => v[0] instanceof webview.Webview && v[0].label === 'v' && v[0].window instanceof win.Window && v[0].window.label === 'main'],
  ['new Webview', () => new webview.Webview(w, 'v2', { url: '/x' }), [['plugin:webview|create_webview', { windowLabel: 'w1', options: { url: '/x', label: 'v2' } }, null]], (v) => v.label === 'v2'],
  ['Webview.position', () => wv.position(), [['plugin:webview|webview_position', { label: 'v1' }, placed]], isPhysicalPosition],
  ['Webview.size', () => wv.size(), [['plugin:webview|webview_size', { label: 'v1' }, sized]], isPhysicalSize],
  ...[
    ['close', 'webview_close'], ['hide', 'webview_hide'], ['show', 'webview_show'], ['setFocus', 'set_webview_focus'], ['print', 'print'],
  ].map(([method, command]) => [`Webview.${method}`, () => wv[method](), [[`plugin:webview|${command}`, { label: 'v1' }, null]], isUndefined]),
  ...[
    ['setSize', 'set_webview_size', new dpi.LogicalSize(1, 2), { Logical: { width: 1, height: 2 } }],
    ['setPosition', 'set_webview_position', new dpi.PhysicalPosition(1, 2), { Physical: { x: 1, y: 2 } }],
    ['setAutoResize', 'set_webview_auto_resize', true, true],
    ['setZoom', 'set_webview_zoom', 1.5, 1.5],
    ['setBackgroundColor', 'set_webview_background_color', [1, 2, 3], [1, 2, 3]],
  ].map(([method, command, parameter, value]) => [`Webview.${method}`, () => wv[method](parameter), [[`plugin:webview|${command}`, { label: 'v1', value }, null]], isUndefined]),
  ['Webview.reparent', () => wv.reparent(w), [['plugin:webview|reparent', { label: 'v1', window: 'w1' }, null]], isUndefined],
  ['Webview.reparent text', () => wv.reparent('other'), [['plugin:webview|reparent', { label: 'v1', window: 'other' }, null]], isUndefined],
  ['Webview.clearAllBrowsingData', () => wv.clearAllBrowsingData(), [['plugin:webview|clear_all_browsing_data', {}, null]], isUndefined],

  ['webviewWindow.getAllWebviewWindows', () => webviewWindow.getAllWebviewWindows(), [['plugin:window|get_all_windows', {}, ['main']]], (v) => v[0] instanceof webviewWindow.WebviewWindow && v[0].label === 'main'],
  ['new WebviewWindow', () => new webviewWindow.WebviewWindow('ww2', { url: '/y', parent: 'main' }), [['plugin:webview|create_webview_window', { options: { url: '/y', parent: 'main', label: 'ww2' } }, null]], (v) => v.label === 'ww2'],
  ['WebviewWindow.setBackgroundColor', () => ww.setBackgroundColor('#000'), [
    ['plugin:window|set_background_color', { label: 'ww1', value: '#000' }, null],
    ['plugin:webview|set_webview_background_color', { label: 'ww1', value: '#000' }, null],
  ], isUndefined],
  ['WebviewWindow.isFocused', () => ww.isFocused(), [['plugin:window|is_focused', { label: 'ww1' }, false]], (v) => v === false],
  ['WebviewWindow.size', () => ww.size(), [['plugin:webview|webview_size', { label: 'ww1' }, sized]], isPhysicalSize],
  ['WebviewWindow.setZoom', () => ww.setZoom(2), [['plugin:webview|set_webview_zoom', { label: 'ww1', value: 2 }, null]], isUndefined],

  ['TrayIcon.new', () => tray.TrayIcon.new({ tooltip: 't', icon: img }), [['plugin:tray|new', { options: { tooltip: 't', icon: 42 }, handler: '<channel>' }, [8, 'tray-1']]], (v) => v instanceof tray.TrayIcon && v.rid === 8 && v.id === 'tray-1'],
  ['TrayIcon.getById', () => tray.TrayIcon.getById('tray-1'), [['plugin:tray|get_by_id', { id: 'tray-1' }, 8]], (v) => v.rid === 8],
  ['TrayIcon.removeById', () => tray.TrayIcon.removeById('tray-1'), [['plugin:tray|remove_by_id', { id: 'tray-1' }, null]], isNull],
  ...[
    ['setIcon', 'set_icon', { icon: 42 }, img],
    ['setMenu', 'set_menu', { menu: [3, 'Menu'] }, { rid: 3, kind: 'Menu' }],
    ['setTooltip', 'set_tooltip', { tooltip: 'x' }, 'x'],
    ['setTitle', 'set_title', { title: 'x' }, 'x'],
    ['setVisible', 'set_visible', { visible: false }, false],
    ['setTempDirPath', 'set_temp_dir_path', { path: '/t' }, '/t'],
    ['setIconAsTemplate', 'set_icon_as_template', { asTemplate: true }, true],
    ['setShowMenuOnLeftClick', 'set_show_menu_on_left_click', { onLeft: true }, true],
  ].map(([method, command, args, parameter]) => [`TrayIcon.${method}`, () => icon[method](parameter), [[`plugin:tray|${command}`, { rid: 8, ...args }, null]], isUndefined]),

  ['event.emit', () => event.emit('a:b', { x: 1 }), [['plugin:event|emit', { event: 'a:b', payload: { x: 1 } }, null]], isUndefined],
  ['event.emit no payload', () => event.emit('a'), [['plugin:event|emit', { event: 'a' }, null]], isUndefined],
  ['event.emitTo label', () => event.emitTo('main', 'a', 1), [['plugin:event|emit_to', { target: { kind: 'AnyLabel', label: 'main' }, event: 'a', payload: 1 }, null]], isUndefined],
  ['event.emitTo record', () => event.emitTo({ kind: 'App' }, 'a', 1), [['plugin:event|emit_to', { target: { kind: 'App' }, event: 'a', payload: 1 }, null]], isUndefined],
  ['event.listen', () => event.listen('a', () => {}), [['plugin:event|listen', { event: 'a', target: { kind: 'Any' }, handler: '<callback>' }]], (v) => typeof v === 'function'],
  ['event.listen label', () => event.listen('a', () => {}, { target: 'main' }), [['plugin:event|listen', { event: 'a', target: { kind: 'AnyLabel', label: 'main' }, handler: '<callback>' }]], (v) => typeof v === 'function'],
  ['event.listen record', () => event.listen('a', () => {}, { target: { kind: 'Webview', label: 'v' } }), [['plugin:event|listen', { event: 'a', target: { kind: 'Webview', label: 'v' }, handler: '<callback>' }]], (v) => typeof v === 'function'],
  ['Window.listen', () => w.listen('a', () => {}), [['plugin:event|listen', { event: 'a', target: { kind: 'Window', label: 'w1' }, handler: '<callback>' }]], (v) => typeof v === 'function'],
  ['Webview.listen', () => wv.listen('a', () => {}), [['plugin:event|listen', { event: 'a', target: { kind: 'Webview', label: 'v1' }, handler: '<callback>' }]], (v) => typeof v === 'function'],
  ['WebviewWindow.once', () => ww.once('a', () => {}), [['plugin:event|listen', { event: 'a', target: { kind: 'WebviewWindow', label: 'ww1' }, handler: '<callback>' }]], (v) => typeof v === 'function'],
  ['event.listen unlistened', async () => {
    shell.nextListenerId = 9;
    return (await event.listen('a', () => {}))();
  }, [['plugin:event|listen', { event: 'a', target: { kind: 'Any' }, handler: '<callback>' }], ['plugin:event|unlisten', { event: 'a', eventId: 9 }, null]], isUndefined],
  ['Window.emit', () => w.emit('a', 2), [['plugin:event|emit', { event: 'a', payload: 2 }, null]], isUndefined],
  ['Window.emitTo', () => w.emitTo('x', 'a', 2), [['plugin:event|emit_to', { target: { kind: 'AnyLabel', label: 'x' }, event: 'a', payload: 2 }, null]], isUndefined],

  ['Menu.new', () => menu.Menu.new(), [['plugin:menu|new', { kind: 'Menu', options: {}, handler: '<channel>' }, [1, 'm']]], isItem(menu.Menu, 1, 'm')],
  ['Menu.new with items', () => menu.Menu.new({ id: 'bar', items: [
    { item: 'Separator' },
    { text: 'A', action: () => {} },
    checked,
    [13, 'Icon'],
    { text: 'S', icon: img, items: [{ text: 'B', checked: true, accelerator: 'Ctrl+B', action: () => {} }, plain] },
    { text: 'I', icon: menu.NativeIcon.Add, enabled: false },
    { item: { About: { name: 'VORN', authors: ['a'], icon: img } } },
    { item: { About: null }, text: 'About' },
  ] }), [['plugin:menu|new', { kind: 'Menu', options: { id: 'bar', items: [
    { item: 'Separator' },
    { text: 'A', handler: '<channel>' },
    [12, 'Check'],
    [13, 'Icon'],
    { text: 'S', icon: 42, items: [{ text: 'B', checked: true, accelerator: 'Ctrl+B', handler: '<channel>' }, [11, 'MenuItem']] },
    { text: 'I', icon: 'Add', enabled: false },
    { item: { About: { name: 'VORN', authors: ['a'], icon: 42 } } },
    { item: { About: null }, text: 'About' },
  ] }, handler: '<channel>' }, [2, 'bar']]], isItem(menu.Menu, 2, 'bar')],
  ['Menu.default', () => menu.Menu.default(), [['plugin:menu|create_default', {}, [3, '7']]], isItem(menu.Menu, 3, '7')],
  ['Submenu.new', () => menu.Submenu.new({ text: 'S', enabled: true, icon: pixels, items: [plain] }), [['plugin:menu|new', { kind: 'Submenu', options: { text: 'S', enabled: true, icon: pixels, items: [[11, 'MenuItem']] }, handler: '<channel>' }, [4, '8']]], isItem(menu.Submenu, 4, '8')],
  ['MenuItem.new', () => menu.MenuItem.new({ id: 'x', text: 'T', enabled: false, accelerator: 'CmdOrCtrl+K', action: () => {} }), [['plugin:menu|new', { kind: 'MenuItem', options: { id: 'x', text: 'T', enabled: false, accelerator: 'CmdOrCtrl+K' }, handler: '<channel>' }, [5, 'x']]], isItem(menu.MenuItem, 5, 'x')],
  ['CheckMenuItem.new', () => menu.CheckMenuItem.new({ text: 'C', checked: true }), [['plugin:menu|new', { kind: 'Check', options: { text: 'C', checked: true }, handler: '<channel>' }, [6, '9']]], isItem(menu.CheckMenuItem, 6, '9')],
  ['IconMenuItem.new image', () => menu.IconMenuItem.new({ text: 'N', icon: img }), [['plugin:menu|new', { kind: 'Icon', options: { text: 'N', icon: 42 }, handler: '<channel>' }, [7, '10']]], isItem(menu.IconMenuItem, 7, '10')],
  ['IconMenuItem.new native', () => menu.IconMenuItem.new({ text: 'N', icon: menu.NativeIcon.UserGuest }), [['plugin:menu|new', { kind: 'Icon', options: { text: 'N', icon: 'UserGuest' }, handler: '<channel>' }, [7, '10']]], isItem(menu.IconMenuItem, 7, '10')],
  ['PredefinedMenuItem.new', () => menu.PredefinedMenuItem.new({ item: 'Copy', text: 'Copy it' }), [['plugin:menu|new', { kind: 'Predefined', options: { item: 'Copy', text: 'Copy it' }, handler: '<channel>' }, [8, '11']]], isItem(menu.PredefinedMenuItem, 8, '11')],
  ['PredefinedMenuItem.new About', () => menu.PredefinedMenuItem.new({ item: { About: { version: '1', icon: pixels } } }), [['plugin:menu|new', { kind: 'Predefined', options: { item: { About: { version: '1', icon: pixels } } }, handler: '<channel>' }, [8, '11']]], isItem(menu.PredefinedMenuItem, 8, '11')],
  ['Menu.setAsAppMenu', () => bar.setAsAppMenu(), [['plugin:menu|set_as_app_menu', { rid: 16, kind: 'Menu' }, [3, '1']]], isItem(menu.Menu, 3, '1')],
  ['Menu.setAsAppMenu first', () => bar.setAsAppMenu(), [['plugin:menu|set_as_app_menu', { rid: 16, kind: 'Menu' }, null]], isNull],
  ['Menu.setAsWindowMenu', () => bar.setAsWindowMenu(), [['plugin:menu|set_as_window_menu', { rid: 16, kind: 'Menu', window: null }, null]], isNull],
  ['Menu.setAsWindowMenu window', () => bar.setAsWindowMenu(w), [['plugin:menu|set_as_window_menu', { rid: 16, kind: 'Menu', window: 'w1' }, [3, '1']]], isItem(menu.Menu, 3, '1')],
  ['Menu.close', () => bar.close(), [['plugin:resources|close', { rid: 16 }, null]], isUndefined],

  // Containers: the same commands for a menu and a submenu.
  ...[[bar, 'Menu', 16], [sub, 'Submenu', 15]].flatMap(([container, kind, rid]) => [
    ['append', () => container.append({ text: 'A', action: () => {} }), { items: [{ text: 'A', handler: '<channel>' }] }, null, isUndefined],
    ['append list', () => container.append([plain, { item: 'Separator' }]), { items: [[11, 'MenuItem'], { item: 'Separator' }] }, null, isUndefined],
    ['append reference', () => container.append([12, 'Check']), { items: [[12, 'Check']] }, null, isUndefined],
    ['prepend', () => container.prepend([checked, iconItem]), { items: [[12, 'Check'], [13, 'Icon']] }, null, isUndefined],
    ['insert', () => container.insert(predefined, 2), { items: [[14, 'Predefined']], position: 2 }, null, isUndefined],
    ['remove', () => container.remove(plain), { item: [11, 'MenuItem'] }, null, isUndefined],
    ['removeAt', () => container.removeAt(0), { position: 0 }, [11, 'i1', 'MenuItem'], isItem(menu.MenuItem, 11, 'i1')],
    ['removeAt none', () => container.removeAt(9), { position: 9 }, null, isNull],
    ['items', () => container.items(), {}, [[11, 'i1', 'MenuItem'], [12, 'c1', 'Check'], [13, 'n1', 'Icon'], [14, 'p1', 'Predefined'], [15, 's1', 'Submenu']],
      (v) => [isItem(menu.MenuItem, 11, 'i1'), isItem(menu.CheckMenuItem, 12, 'c1'), isItem(menu.IconMenuItem, 13, 'n1'),
        isItem(menu.PredefinedMenuItem, 14, 'p1'), isItem(menu.Submenu, 15, 's1')].every((is, i) => is(v[i])) && v.length === 5],
    ['get', () => container.get('c1'), { id: 'c1' }, [12, 'c1', 'Check'], isItem(menu.CheckMenuItem, 12, 'c1')],
    ['get none', () => container.get('zz'), { id: 'zz' }, null, isNull],
    ['popup', () => container.popup(), { at: null, window: null }, null, isUndefined],
    ['popup at', () => container.popup(new dpi.LogicalPosition(1.5, 2), w), { at: { Logical: { x: 1.5, y: 2 } }, window: 'w1' }, null, isUndefined],
    ['popup physical', () => container.popup(new dpi.Position(new dpi.PhysicalPosition(3, 4)), 'other'), { at: { Physical: { x: 3, y: 4 } }, window: 'other' }, null, isUndefined],
  ].map(([method, call, args, answer, check]) => {
    const command = method.split(' ')[0].replace(/[A-Z]/g, (c) => `_${c.toLowerCase()}`);
    return [`${kind}.${method}`, call, [[`plugin:menu|${command}`, { rid, kind, ...args }, answer]], check];
  })),

  // Item methods: the item's rid and kind, and the setter's argument by its name.
  ...[
    ...[[sub, 15, 'Submenu'], [plain, 11, 'MenuItem'], [checked, 12, 'Check'], [iconItem, 13, 'Icon'], [predefined, 14, 'Predefined']]
      .flatMap(([item, rid, kind]) => [
        [item, rid, kind, 'text', [], 'text', {}, 'T', (v) => v === 'T'],
        [item, rid, kind, 'setText', ['U'], 'set_text', { text: 'U' }, null, isUndefined],
      ]),
    ...[[sub, 15, 'Submenu'], [plain, 11, 'MenuItem'], [checked, 12, 'Check'], [iconItem, 13, 'Icon']]
      .flatMap(([item, rid, kind]) => [
        [item, rid, kind, 'isEnabled', [], 'is_enabled', {}, false, (v) => v === false],
        [item, rid, kind, 'setEnabled', [false], 'set_enabled', { enabled: false }, null, isUndefined],
      ]),
    ...[[plain, 11, 'MenuItem'], [checked, 12, 'Check'], [iconItem, 13, 'Icon']]
      .flatMap(([item, rid, kind]) => [
        [item, rid, kind, 'setAccelerator', ['Shift+Alt+F5'], 'set_accelerator', { accelerator: 'Shift+Alt+F5' }, null, isUndefined],
        [item, rid, kind, 'setAccelerator', [], 'set_accelerator', { accelerator: null }, null, isUndefined],
      ]),
    ...[[sub, 15, 'Submenu'], [iconItem, 13, 'Icon']].flatMap(([item, rid, kind]) => [
      [item, rid, kind, 'setIcon', [menu.NativeIcon.Folder], 'set_icon', { icon: 'Folder' }, null, isUndefined],
      [item, rid, kind, 'setIcon', [img], 'set_icon', { icon: 42 }, null, isUndefined],
      [item, rid, kind, 'setIcon', [pixels], 'set_icon', { icon: pixels }, null, isUndefined],
      [item, rid, kind, 'setIcon', [null], 'set_icon', { icon: null }, null, isUndefined],
    ]),
    [checked, 12, 'Check', 'isChecked', [], 'is_checked', {}, true, (v) => v === true],
    [checked, 12, 'Check', 'setChecked', [false], 'set_checked', { checked: false }, null, isUndefined],
    [sub, 15, 'Submenu', 'setAsWindowsMenuForNSApp', [], 'set_as_windows_menu_for_nsapp', {}, null, isUndefined],
    [sub, 15, 'Submenu', 'setAsHelpMenuForNSApp', [], 'set_as_help_menu_for_nsapp', {}, null, isUndefined],
  ].map(([item, rid, kind, method, parameters, command, args, answer, check]) =>
    [`${kind}.${method}(${parameters.map((p) => JSON.stringify(p)).join()})`, () => item[method](...parameters),
      [[`plugin:menu|${command}`, { rid, kind, ...args }, answer]], check]),
];

// Path directory functions: each one base directory number.
const directories = ['audioDir', 'cacheDir', 'configDir', 'dataDir', 'localDataDir', 'documentDir', 'downloadDir',
  'pictureDir', 'publicDir', 'videoDir', 'resourceDir', 'tempDir', 'appConfigDir', 'appDataDir', 'appLocalDataDir',
  'appCacheDir', 'appLogDir', 'desktopDir', 'executableDir', 'fontDir', 'homeDir', 'runtimeDir', 'templateDir'];
const baseNumbers = { audioDir: 1, cacheDir: 2, configDir: 3, dataDir: 4, localDataDir: 5, documentDir: 6,
  downloadDir: 7, pictureDir: 8, publicDir: 9, videoDir: 10, resourceDir: 11, tempDir: 12, appConfigDir: 13,
  appDataDir: 14, appLocalDataDir: 15, appCacheDir: 16, appLogDir: 17, desktopDir: 18, executableDir: 19,
  fontDir: 20, homeDir: 21, runtimeDir: 22, templateDir: 23 };
for (const name of directories) {
  rows.push([`path.${name}`, () => path[name](), [['plugin:path|resolve_directory', { directory: baseNumbers[name] }, `/d/${name}`]], (v) => v === `/d/${name}`]);
}

function placeholders(args) {
  return JSON.parse(JSON.stringify(args), (key, value) => {
    if (key === 'handler' && typeof value === 'number') return '<callback>';
    if (typeof value === 'string' && /^__CHANNEL__:\d+$/.test(value)) return '<channel>';
    return value;
  });
}

// Every command the page API sent in the rows above.
const sent = new Set();

for (const [name, call, expected, check] of rows) {
  test(name, async () => {
    shell.reset();
    const answers = expected.map(([, , answer]) => answer);
    shell.answer = () => answers.shift();
    const result = await call();
    // Constructors answer at once; their create call is already on its way.
    await new Promise((resolve) => setTimeout(resolve, 5));
    for (const { cmd } of shell.calls) sent.add(cmd);
    assert.deepEqual(
      shell.calls.map(({ cmd, args }) => [cmd, placeholders(args)]),
      expected.map(([cmd, args]) => [cmd, args]),
    );
    assert.ok(check(result), `result ${JSON.stringify(result)}`);
  });
}

test('the exports of every module are the listed ones', () => {
  const exported = Object.fromEntries(Object.entries(api).map(([name, module]) => [name, Object.keys(module).sort()]));
  assert.deepEqual(exported, {
    app: ['BundleType', 'defaultWindowIcon', 'fetchDataStoreIdentifiers', 'getBundleType', 'getIdentifier',
      'getKovraVersion', 'getName', 'getVersion', 'hide', 'onBackButtonPress', 'removeDataStore',
      'setDockVisibility', 'setTheme', 'show', 'supportsMultipleWindows'],
    core: ['Channel', 'PluginListener', 'Resource', 'SERIALIZE_TO_IPC_FN', 'addPluginListener', 'checkPermissions',
      'convertFileSrc', 'invoke', 'isKovra', 'requestPermissions', 'transformCallback'],
    dpi: ['LogicalPosition', 'LogicalSize', 'PhysicalPosition', 'PhysicalSize', 'Position', 'Size'],
    event: ['KovraEvent', 'emit', 'emitTo', 'listen', 'once'],
    image: ['Image', 'transformImage'],
    menu: ['CheckMenuItem', 'IconMenuItem', 'Menu', 'MenuItem', 'NativeIcon', 'PredefinedMenuItem', 'Submenu',
      'itemFromKind'],
    mocks: ['clearMocks', 'mockConvertFileSrc', 'mockIPC', 'mockWindows'],
    path: ['BaseDirectory', 'appCacheDir', 'appConfigDir', 'appDataDir', 'appLocalDataDir', 'appLogDir', 'audioDir',
      'basename', 'cacheDir', 'configDir', 'dataDir', 'delimiter', 'desktopDir', 'dirname', 'documentDir',
      'downloadDir', 'executableDir', 'extname', 'fontDir', 'homeDir', 'isAbsolute', 'join', 'localDataDir',
      'normalize', 'pictureDir', 'publicDir', 'resolve', 'resolveResource', 'resourceDir', 'runtimeDir', 'sep',
      'tempDir', 'templateDir', 'videoDir'],
    tray: ['TrayIcon'],
    webview: ['Webview', 'getAllWebviews', 'getCurrentWebview'],
    webviewWindow: ['WebviewWindow', 'getAllWebviewWindows', 'getCurrentWebviewWindow'],
    window: ['CloseRequestedEvent', 'Effect', 'EffectState', 'LogicalPosition', 'LogicalSize', 'PhysicalPosition',
      'PhysicalSize', 'ProgressBarStatus', 'UserAttentionType', 'Window', 'availableMonitors',
      'currentMonitor', 'cursorPosition', 'getAllWindows', 'getCurrentWindow', 'monitorFromPoint', 'primaryMonitor'],
  });
});

// Command names are written in the modules' tables, in the permission tables
// (src/config/core_permissions.cpp, which a unit test holds to the modules)
// and in the page API. This reads the permission tables and holds the page
// API to them: every command it sends is one of them, and the ones it never
// sends are listed.
function permissionTableCommands() {
  const source = resolve(process.env.VORN_BRIDGE_SCRIPTS, '../../config/core_permissions.cpp');
  const text = readFileSync(source, 'utf8');
  const start = text.indexOf('static const std::vector<ModuleCommands> table = {');
  const end = text.indexOf('return table;', start);
  assert.ok(start >= 0 && end > start, `no module table in ${source}`);
  const commands = new Set();
  for (const entry of text.slice(start, end).split('{"core:').slice(1)) {
    const module = entry.slice(0, entry.indexOf('"'));
    for (const [, command] of entry.slice(module.length + 1).matchAll(/"([a-z_]+)"/g)) {
      commands.add(`plugin:${module}|${command}`);
    }
  }
  return commands;
}

test('the page API sends the commands of the permission tables', () => {
  const granted = permissionTableCommands();
  const modules = new Set([...granted].map((command) => command.slice(0, command.indexOf('|'))));
  assert.ok(granted.size > 100 && modules.size > 5, `read ${granted.size} commands of ${modules.size} modules`);
  const moduleOf = (command) => command.slice(0, command.indexOf('|'));
  // Made-up plugins of the rows that call core.invoke and the permission helpers.
  assert.deepEqual([...new Set([...sent].filter((command) => !modules.has(moduleOf(command))).map(moduleOf))].sort(),
    ['plugin:cam', 'plugin:x']);
  assert.deepEqual([...sent].filter((command) => modules.has(moduleOf(command)) && !granted.has(command)), [],
    'sent but in no permission table');
  // The drag regions' page script sends the first; the shell answers neither
  // of the other two, and the page API's tray has no such method.
  assert.deepEqual([...granted].filter((command) => !sent.has(command)).sort(), [
    'plugin:tray|set_icon_with_as_template',
    'plugin:webview|internal_toggle_devtools',
    'plugin:window|internal_toggle_maximize',
  ], 'in a permission table, never sent');
});
