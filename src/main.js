const { invoke } = window.__SASH__.core;

let greetInputEl;
let greetMsgEl;

async function greet() {
  // Native commands and how to call them: https://sash.example/docs/commands
  greetMsgEl.textContent = await invoke("greet", { name: greetInputEl.value });
}

window.addEventListener("DOMContentLoaded", () => {
  greetInputEl = document.querySelector("#greet-input");
  greetMsgEl = document.querySelector("#greet-msg");
  document.querySelector("#greet-form").addEventListener("submit", (e) => {
    e.preventDefault();
    greet();
  });
});
