// Entry (window module): elements marked as drag regions move or maximise
// the window; clickable elements inside them keep their clicks.
const osName = __TEMPLATE_os_name__;
const attribute = 'data-kovra-drag-region';
const clickableTags = new Set(['A', 'BUTTON', 'INPUT', 'SELECT', 'TEXTAREA', 'LABEL', 'SUMMARY']);
const clickableRoles = new Set([
  'button', 'link', 'menuitem', 'tab', 'checkbox', 'radio', 'switch', 'option',
]);

function isClickable(element) {
  if (clickableTags.has(element.tagName)) return true;
  if (element.hasAttribute('contenteditable') &&
      element.getAttribute('contenteditable') !== 'false') {
    return true;
  }
  if (element.hasAttribute('tabindex') && element.getAttribute('tabindex') !== '-1') return true;
  return clickableRoles.has(element.getAttribute('role'));
}

// Walks the composed path from the target outwards until an element decides.
function isDragRegion(event) {
  const path = event.composedPath();
  for (let i = 0; i < path.length; i++) {
    const element = path[i];
    if (!(element instanceof HTMLElement)) continue;
    const value = element.getAttribute(attribute);
    if (value === null) {
      if (isClickable(element)) return false;
      continue;
    }
    if (value === 'false') return false;
    if (value === 'deep') return true;
    if (value === '' || value === 'true') return i === 0;
  }
  return false;
}

function invokeWindow(command) {
  window.__KOVRA_INTERNALS__.invoke('plugin:window|' + command);
}

// Where the second press of a double click happened (macOS only).
let pressX = 0;
let pressY = 0;

document.addEventListener('mousedown', (event) => {
  if (event.button !== 0 || (event.detail !== 1 && event.detail !== 2)) return;
  if (!isDragRegion(event)) return;
  if (osName === 'macos' && event.detail === 2) {
    pressX = event.clientX;
    pressY = event.clientY;
    return;
  }
  event.preventDefault();
  event.stopImmediatePropagation();
  invokeWindow(event.detail === 2 ? 'internal_toggle_maximize' : 'start_dragging');
});

if (osName === 'macos') {
  // The double click maximises on release, and only if the pointer stayed put.
  document.addEventListener('mouseup', (event) => {
    if (event.button !== 0 || event.detail !== 2) return;
    if (event.clientX !== pressX || event.clientY !== pressY) return;
    if (isDragRegion(event)) invokeWindow('internal_toggle_maximize');
  });
}
