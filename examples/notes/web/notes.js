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
