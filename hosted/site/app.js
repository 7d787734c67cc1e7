// The stand-in hosted application: counts visits (cookie and localStorage, so
// the desktop shell's profile persistence shows), and greets through the
// bridge when it runs inside Vornaset.
function countVisits() {
  const match = document.cookie.match(/(?:^|; )visits=(\d+)/);
  const cookieVisits = (match ? Number(match[1]) : 0) + 1;
  document.cookie = `visits=${cookieVisits}; max-age=31536000; path=/; SameSite=Lax`;
  const storageVisits = Number(localStorage.getItem('visits') || '0') + 1;
  localStorage.setItem('visits', String(storageVisits));
  document.getElementById('cookie-visits').textContent = String(cookieVisits);
  document.getElementById('storage-visits').textContent = String(storageVisits);
}

function setUpGreeting() {
  const state = document.getElementById('host-state');
  const api = window.__SASH__;
  if (!api) {
    state.textContent = 'Open this page in Vornaset to greet through the desktop shell.';
    return;
  }
  state.textContent = 'Running inside Vornaset.';
  document.getElementById('greet-form').addEventListener('submit', async (event) => {
    event.preventDefault();
    const out = document.getElementById('greeting');
    try {
      out.textContent = await api.core.invoke('greet', { name: document.getElementById('greet-name').value });
    } catch (error) {
      out.textContent = `Error: ${error}`;
    }
  });
}

countVisits();
setUpGreeting();
