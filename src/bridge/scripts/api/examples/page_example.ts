// A page developer's script typed by the page API's declaration file alone:
// the build compiles it under --strict against that file.
import type { Monitor } from '@kovra/api/window';
import type { UnlistenFn } from '@kovra/api/event';

const kovra = window.__KOVRA__;
const { LogicalSize, PhysicalSize } = kovra.dpi;

async function describeWindow(): Promise<string> {
  const current = kovra.window.getCurrentWindow();
  const size: InstanceType<typeof PhysicalSize> = await current.innerSize();
  const logical = size.toLogical(await current.scaleFactor());
  const monitor: Monitor | null = await kovra.window.currentMonitor();
  const focused: boolean = await current.isFocused();
  return `${current.label}: ${logical.width}x${logical.height} on ${monitor?.name ?? 'none'}, focused ${focused}`;
}

async function watch(): Promise<UnlistenFn[]> {
  const current = kovra.webviewWindow.getCurrentWebviewWindow();
  return Promise.all([
    current.onResized(({ payload }) => console.log(payload.width, payload.height)),
    current.onCloseRequested(async (event) => {
      if (!confirm('Close?')) event.preventDefault();
    }),
    kovra.event.listen<{ count: number }>('counter:changed', (event) => console.log(event.payload.count)),
  ]);
}

async function paths(): Promise<string> {
  const separator: string = kovra.path.sep();
  const data = await kovra.path.appDataDir();
  return kovra.path.join(data, `notes${separator}today.txt`);
}

async function makeWindow(): Promise<void> {
  const created = new kovra.webviewWindow.WebviewWindow('notes', { url: '/notes.html' });
  await created.once('kovra://created', () => created.setSize(new LogicalSize(640, 480)));
  await created.requestUserAttention(kovra.window.UserAttentionType.Informational);
  const icon = await kovra.image.Image.new(new Uint8Array(4), 1, 1);
  await created.setIcon(icon);
  const name: string = await kovra.app.getName();
  const base: number = kovra.path.BaseDirectory.AppData;
  console.log(name, base, window.__KOVRA_IIFE__ === kovra);
}

async function menus(): Promise<void> {
  const { Menu, MenuItem, NativeIcon, PredefinedMenuItem, itemFromKind } = kovra.menu;
  const save = await MenuItem.new({ text: 'Save', accelerator: 'CmdOrCtrl+S', action: (id) => console.log(id) });
  const bar = await Menu.new({
    items: [
      { text: 'File', items: [save, { item: 'Separator' }, { text: 'Home', icon: NativeIcon.Home }] },
      { text: 'View', items: [{ text: 'Wrap lines', checked: true }, { item: { About: { version: '1.0' } } }] },
    ],
  });
  const previous: InstanceType<typeof Menu> | null = await bar.setAsWindowMenu();
  await bar.append(await PredefinedMenuItem.new({ item: 'Quit' }));
  for (const item of await bar.items()) {
    if (item.kind === 'Submenu') await item.setEnabled(true);
  }
  const mark = itemFromKind([1, 'mark', 'Check']);
  if (mark.kind === 'Check') await mark.setChecked(!(await mark.isChecked()));
  await bar.popup(new kovra.dpi.LogicalPosition(10, 20), kovra.window.getCurrentWindow());
  console.log(previous?.id);
}

void Promise.all([describeWindow(), watch(), paths(), makeWindow(), menus()]);
