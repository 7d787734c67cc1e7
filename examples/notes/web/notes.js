// Saves the note through the application's commands and shows the result,
// headed by the window's title (a built-in command this page is granted).
const { invoke } = window.__SASH__.core;

async function save() {
  const text = document.getElementById('note').value;
  const status = document.getElementById('status');
  try {
    const counted = await invoke('save_note', { text });
    const sum = new Uint8Array(await invoke('checksum', new TextEncoder().encode(text)));
    const hex = Array.from(sum, (b) => b.toString(16).padStart(2, '0')).join('');
    const title = await invoke('plugin:window|title', { label: 'notes' });
    status.textContent = `${title}: ${counted.words} words, ${counted.characters} characters, sum ${hex}`;
    await invoke('log_status', { text: status.textContent });
  } catch (error) {
    status.textContent = `Not saved: ${error}`;
  }
}

document.getElementById('save').addEventListener('click', save);
save();

// ---- menus: a menu bar with shortcuts, a context menu on the note ----------

const { Menu } = window.__SASH__.menu;
const { Image } = window.__SASH__.image;
const { listen, SashEvent } = window.__SASH__.event;

// A 16 by 16 yellow note with a folded corner, as RGBA bytes.
function noteIconPixels() {
  const size = 16;
  const rgba = new Uint8Array(size * size * 4);
  for (let y = 0; y < size; y++) {
    for (let x = 0; x < size; x++) {
      const i = (y * size + x) * 4;
      const folded = x + y > 24;
      rgba.set(folded ? [0, 0, 0, 0] : x + y === 24 ? [170, 140, 20, 255] : [250, 215, 60, 255], i);
    }
  }
  return { rgba, size };
}

function clearNote() {
  document.getElementById('note').value = '';
}

function countWords() {
  const words = document.getElementById('note').value.split(/\s+/).filter(Boolean).length;
  document.getElementById('status').textContent = `${words} words`;
}

// What each of our items does; the desktop's own items (Quit, Copy, ...) act by themselves.
const actions = { 'new-note': clearNote, 'save-note': save, 'count-words': countWords, 'clear-note': clearNote };

async function buildMenus() {
  const { rgba, size } = noteIconPixels();
  const icon = await Image.new(rgba, size, size);
  const bar = await Menu.new({
    items: [
      { text: 'File', items: [
        { id: 'new-note', text: 'New note', accelerator: 'CmdOrCtrl+N', icon: icon.rid },
        { id: 'save-note', text: 'Save', accelerator: 'CmdOrCtrl+S' },
        { item: 'Separator' },
        { item: 'Quit' }] },
      { text: 'Edit', items: [
        { item: 'Undo' }, { item: 'Redo' }, { item: 'Separator' },
        { item: 'Cut' }, { item: 'Copy' }, { item: 'Paste' }, { item: 'SelectAll' }] },
      { text: 'Help', items: [
        { id: 'count-words', text: 'Count words', accelerator: 'F2' },
        { item: { About: { name: 'Notes', version: '0.1.0', comments: 'A small application built on Sash' } } }] }
    ]
  });
  await bar.setAsWindowMenu();
  const context = await Menu.new({
    items: [{ id: 'count-words', text: 'Count words' }, { id: 'clear-note', text: 'Clear note' }]
  });
  document.getElementById('note').addEventListener('contextmenu', (event) => {
    event.preventDefault();
    context.popup({ Logical: { x: event.clientX, y: event.clientY } });
  });
  await listen(SashEvent.MENU_ITEM_CLICKED, (event) => {
    const action = actions[event.payload.id];
    if (action) action();
  });
}

buildMenus().catch((error) => console.error(`Notes: no menus: ${error}`));
