// The page API as a page developer uses it: every button calls window.__KOVRA__
// and writes the answer, or the error, to the log.
(function () {
  'use strict';

  const logList = document.getElementById('log');

  function show(value) {
    if (value === undefined) return 'done';
    try {
      return JSON.stringify(value);
    } catch (error) {
      return String(value);
    }
  }

  function log(kind, label, text) {
    const item = document.createElement('li');
    item.className = kind;
    const time = document.createElement('time');
    time.textContent = new Date().toLocaleTimeString();
    item.append(time, `${label}: ${text}`);
    logList.append(item);
    logList.scrollTop = logList.scrollHeight;
  }

  const answer = (label, value) => log('answer', label, show(value));
  const failure = (label, error) => log('error', label, `error: ${error instanceof Error ? error.message : String(error)}`);
  const event = (label, value) => log('event', label, typeof value === 'string' ? value : show(value));

  // Runs one call and logs what it answered; a failure does not stop the rest.
  async function ask(label, call) {
    try {
      const value = await call();
      answer(label, value);
      return value;
    } catch (error) {
      failure(label, error);
      return undefined;
    }
  }

  // Promises the page API rejects outside a call of ours (the close handler's
  // destroy, for one) end up here.
  window.addEventListener('unhandledrejection', (e) => failure('unhandled', e.reason));

  const kovra = window.__KOVRA__;
  if (!kovra) {
    document.getElementById('status').textContent =
      'No window.__KOVRA__ here: open this page in the program (make demo).';
    return;
  }
  const current = kovra.window.getCurrentWindow();
  document.getElementById('status').textContent =
    `In window "${current.label}" (no call needed to know that). isKovra: ${kovra.core.isKovra()}.`;

  const inputValue = (id) => document.getElementById(id).value;

  const actions = {
    async appInfo() {
      await ask('app.getName', () => kovra.app.getName());
      await ask('app.getVersion', () => kovra.app.getVersion());
      await ask('app.getKovraVersion', () => kovra.app.getKovraVersion());
      await ask('app.getIdentifier', () => kovra.app.getIdentifier());
      await ask('app.getBundleType', () => kovra.app.getBundleType());
      await ask('app.supportsMultipleWindows', () => kovra.app.supportsMultipleWindows());
    },
    async defaultIcon() {
      const icon = await ask('app.defaultWindowIcon', () => kovra.app.defaultWindowIcon());
      if (icon) {
        await ask('icon.size', () => icon.size());
        await ask('icon.close', () => icon.close());
      }
    },
    async windowState() {
      await ask('innerSize', () => current.innerSize());
      await ask('outerPosition', () => current.outerPosition());
      await ask('scaleFactor', () => current.scaleFactor());
      await ask('title', () => current.title());
      await ask('isFocused', () => current.isFocused());
      await ask('isMaximized', () => current.isMaximized());
      const size = await current.innerSize().catch(() => null);
      const scale = await current.scaleFactor().catch(() => null);
      if (size && scale) answer('innerSize as logical', size.toLogical(scale));
    },
    async monitors() {
      await ask('currentMonitor', () => kovra.window.currentMonitor());
      await ask('availableMonitors', () => kovra.window.availableMonitors());
      await ask('cursorPosition', () => kovra.window.cursorPosition());
    },
    setTitle: () => ask('setTitle', () => current.setTitle(inputValue('title'))),
    setSize: () => ask('setSize', () => current.setSize(new kovra.dpi.LogicalSize(900, 640))),
    center: () => ask('center', () => current.center()),
    toggleMaximize: () => ask('toggleMaximize', () => current.toggleMaximize()),
    minimize: () => ask('minimize', () => current.minimize()),
    close: () => ask('close', () => current.close()),
    emit: () => ask('event.emit', () => kovra.event.emit(inputValue('event-name'), { at: Date.now() })),
    emitToMain: () =>
      ask('event.emitTo "main"', () => kovra.event.emitTo('main', inputValue('event-name'), { at: Date.now() })),
    async directories() {
      answer('path.sep', kovra.path.sep());
      answer('path.delimiter', kovra.path.delimiter());
      for (const name of ['homeDir', 'appDataDir', 'appConfigDir', 'appCacheDir', 'tempDir', 'resourceDir',
                          'downloadDir', 'executableDir']) {
        await ask(`path.${name}`, () => kovra.path[name]());
      }
    },
    async pathParts() {
      const path = inputValue('path');
      await ask('path.normalize', () => kovra.path.normalize(path));
      await ask('path.dirname', () => kovra.path.dirname(path));
      await ask('path.basename', () => kovra.path.basename(path));
      await ask('path.extname', () => kovra.path.extname(path));
      await ask('path.isAbsolute', () => kovra.path.isAbsolute(path));
      await ask('path.join with appDataDir', async () => kovra.path.join(await kovra.path.appDataDir(), path));
    },
    async imageFromCanvas() {
      const canvas = document.getElementById('canvas');
      const blob = await new Promise((done) => canvas.toBlob(done, 'image/png'));
      const bytes = new Uint8Array(await blob.arrayBuffer());
      const image = await ask('Image.fromBytes (PNG)', () => kovra.image.Image.fromBytes(bytes));
      if (!image) return;
      await ask('image.size', () => image.size());
      await ask('image.rgba, first pixel', async () => Array.from((await image.rgba()).slice(0, 4)));
      await ask('image.close', () => image.close());
      await ask('image.size after close', () => image.size());
    },
    async imageFromPixels() {
      const red = [255, 0, 0, 255];
      const pixels = [...red, ...red, ...red, 0, 0, 255, 255];
      const image = await ask('Image.new 2×2', () => kovra.image.Image.new(pixels, 2, 2));
      if (!image) return;
      await ask('image.size', () => image.size());
      await ask('image.rgba', async () => Array.from(await image.rgba()));
      await ask('image.close', () => image.close());
    },
    async menuBar() {
      const menu = kovra.menu;
      const picked = (id) => event('menu', `picked ${id}`);
      const bar = await ask('Menu.new', () =>
        menu.Menu.new({
          items: [
            {
              text: 'Playground',
              items: [
                { id: 'hello', text: 'Say hello', accelerator: 'CmdOrCtrl+Shift+H', action: picked },
                { id: 'watching', text: 'Log window events', checked: watching, action: toggleWatching },
                { id: 'home', text: 'Home', icon: menu.NativeIcon.Home, action: picked },
                { item: 'Separator' },
                { text: 'More', items: [{ id: 'nested', text: 'Nested item', action: picked }] },
                { item: 'CloseWindow' },
              ],
            },
            {
              text: 'Edit',
              items: [{ item: 'Undo' }, { item: 'Redo' }, { item: 'Separator' }, { item: 'Cut' }, { item: 'Copy' },
                      { item: 'Paste' }, { item: 'SelectAll' }],
            },
          ],
        }),
      );
      if (bar) await ask('setAsWindowMenu (answers the menu it replaced)', () => bar.setAsWindowMenu());
    },
    async defaultMenuBar() {
      const bar = await ask('Menu.default', () => kovra.menu.Menu.default());
      if (bar) await ask('setAsWindowMenu', () => bar.setAsWindowMenu());
    },
    clearLog() {
      logList.replaceChildren();
    },
  };

  document.addEventListener('click', (e) => {
    const name = e.target instanceof HTMLElement && e.target.dataset.run;
    if (name && actions[name]) actions[name]();
  });

  // Window events: registered while the box is ticked.
  let stopWatching = null;
  let watching = true;
  async function watch(on) {
    watching = on;
    if (stopWatching) {
      const stop = stopWatching;
      stopWatching = null;
      await Promise.all(stop.map((unlisten) => unlisten()));
    }
    if (!on) return;
    stopWatching = await Promise.all([
      current.onResized(({ payload }) => event('resized', `${payload.width}×${payload.height} (${payload.type})`)),
      current.onMoved(({ payload }) => event('moved', `${payload.x}, ${payload.y} (${payload.type})`)),
      current.onFocusChanged(({ payload }) => event('focus', payload ? 'focused' : 'blurred')),
    ]).catch((error) => {
      failure('watch', error);
      return null;
    });
  }
  document.getElementById('watch').addEventListener('change', (e) => watch(e.target.checked));
  // The check item of the page's menu bar: the box follows it.
  async function toggleWatching() {
    const box = document.getElementById('watch');
    box.checked = !watching;
    event('menu', `window events ${box.checked ? 'logged' : 'not logged'}`);
    await watch(box.checked);
  }

  // A context menu made once and shown at the mouse where the page is right-clicked.
  let contextMenu = null;
  document.getElementById('context-area').addEventListener('contextmenu', async (e) => {
    e.preventDefault();
    contextMenu ??= await ask('Menu.new (context)', () =>
      kovra.menu.Menu.new({
        items: [
          { id: 'copy-time', text: 'Log the time', action: () => event('context', new Date().toLocaleTimeString()) },
          { id: 'size', text: 'Log the window size', action: () => actions.windowState() },
          { item: 'Separator' },
          { item: 'SelectAll' },
        ],
      }),
    );
    if (contextMenu) await ask('popup', () => contextMenu.popup());
  });

  // One listener of a kind at a time: `start` makes the new one (or none)
  // once the one before has stopped.
  function listenerSlot() {
    let stop = null;
    return async (start) => {
      if (stop) {
        const previous = stop;
        stop = null;
        await previous();
      }
      if (start) stop = await start();
    };
  }

  // Close requests: no listener lets the window close; a listener that calls
  // preventDefault holds it; one that does not makes the page destroy the
  // window itself, which the program allows only where destroy is granted.
  const closeListener = listenerSlot();
  function onClose(mode) {
    return closeListener(
      mode !== 'none' &&
        (() =>
          current
            .onCloseRequested((request) => {
              if (mode === 'hold') request.preventDefault();
              event('close requested', mode === 'hold' ? 'held (preventDefault)' : 'the page destroys the window');
            })
            .catch((error) => {
              failure('onCloseRequested', error);
              return null;
            })),
    );
  }
  for (const radio of document.querySelectorAll('input[name=close]')) {
    radio.addEventListener('change', (e) => onClose(e.target.value));
  }

  // Links into the application: a vorn: link given to the program while it
  // runs reaches this page as "kovra://open-url" with an address of this
  // origin, so the page moves there in its own history instead of reloading.
  const linkListener = listenerSlot();
  function routeLinks(on) {
    return linkListener(
      on &&
        (() =>
          kovra.event
            .listen(kovra.event.KovraEvent.OPEN_URL, ({ payload }) => {
              event('open-url', payload.url);
              const place = new URL(payload.url);
              history.pushState(null, '', place.pathname + place.search + place.hash);
              event('routed', `${location.pathname}${location.search}${location.hash}, no reload`);
            })
            .catch((error) => {
              failure('listen open-url', error);
              return null;
            })),
    );
  }
  document.getElementById('route-links').addEventListener('change', (e) => routeLinks(e.target.checked));
  actions.openLink = () => {
    const link = `vorn://open/${inputValue('link-place')}`;
    event('link', `asking the desktop to open ${link}`);
    // A new window's address goes to the desktop's handler for its scheme.
    window.open(link);
  };
  routeLinks(true);

  // Page events of our own, from this page or any other.
  kovra.event
    .listen('playground:ping', (e) => event(`listen ${e.event} #${e.id}`, e.payload))
    .catch((error) => failure('event.listen', error));

  const context = document.getElementById('canvas').getContext('2d');
  context.fillStyle = '#2d3a4a';
  context.fillRect(0, 0, 48, 32);
  context.fillStyle = '#f2b134';
  context.fillRect(8, 8, 16, 16);

  watch(true);
  onClose('hold');
})();
