// The runner of the page-script tests that node runs: each test in the order
// it was added, one at a time, a line for each, and a failing status when any
// failed or one never finished.
'use strict';

const tests = [];

function test(name, body) {
  tests.push({ name, body });
}

// A test that awaits something that never happens would otherwise let node
// run out of work and exit quietly with status 0.
let finished = false;
process.on('exit', () => {
  if (!finished) {
    console.log('FAIL a test never finished');
    process.exitCode = 1;
  }
});

async function run() {
  let failed = 0;
  for (const { name, body } of tests) {
    try {
      await body();
      console.log('ok   ' + name);
    } catch (e) {
      failed++;
      console.log('FAIL ' + name + '\n' + (e && e.stack ? e.stack : e));
    }
  }
  finished = true;
  console.log(`${tests.length - failed} of ${tests.length} passed`);
  process.exit(failed ? 1 : 0);
}

module.exports = { test, run };
