// One Chromium kept for a whole run of the page's tests, started and stopped by the two CTest
// tests around them (tests/e2e/CMakeLists.txt):
//
//   node kept_chromium.js start <file>   # starts it, writes where it listens and its process
//   node kept_chromium.js stop <file>    # ends it, removes its profile and the file
//
// A test's driver then opens its tab in a browser context of its own in it (chromium.js), with
// nothing of another test's pages, storage, caches or service workers, and saves the second or
// more a test spent starting a browser of its own. The flags are puppeteer's own for a browser
// it launches, and chromium.js's, so that a tab behaves the same in either.
'use strict';

const {spawn} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const {kChromium, ChromiumArgs} = require('./chromium');

const Sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

async function Start(file) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'radial-kept-chromium-'));
  const args = puppeteer.defaultArgs({headless: true, args: ChromiumArgs(profile)})
                   .filter(arg => !arg.startsWith('--remote-debugging-'));
  args.push('--remote-debugging-port=0');
  // What it says goes to a log beside the file: a pipe to this process would hold CTest's
  // test open for as long as Chromium runs.
  const log = fs.openSync(`${file}.log`, 'w');
  const child = spawn(kChromium, args, {detached: true, stdio: ['ignore', log, log]});
  fs.closeSync(log);
  let ended = null;
  child.on('exit', (code, signal) => ended = `it ended (${signal || code})`);
  child.on('error', error => ended = error.message);
  // Chromium writes the port it listens on, and its browser target's path, into its profile.
  const written = path.join(profile, 'DevToolsActivePort');
  for (let tries = 0; tries < 600 && !ended; ++tries) {
    const lines = fs.existsSync(written) ? fs.readFileSync(written, 'utf8').split('\n') : [];
    if (lines.length >= 2 && lines[1].startsWith('/devtools/browser/')) {
      const endpoint = `ws://127.0.0.1:${lines[0].trim()}${lines[1].trim()}`;
      fs.writeFileSync(file, JSON.stringify({endpoint, pid: child.pid, profile}));
      child.unref();
      return;
    }
    await Sleep(50);
  }
  if (!ended) process.kill(-child.pid, 'SIGKILL');
  fs.rmSync(profile, {recursive: true, force: true});
  const said = fs.readFileSync(`${file}.log`, 'utf8').split('\n').slice(-20).join('\n');
  throw new Error(`Chromium did not start listening: ${ended || 'it took over 30 s'}; ` +
                  `the end of what it said (${file}.log):\n${said}`);
}

function Alive(pid) {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
}

async function Stop(file) {
  if (!fs.existsSync(file)) return;
  const {pid, profile} = JSON.parse(fs.readFileSync(file, 'utf8'));
  fs.rmSync(file, {force: true});
  fs.rmSync(`${file}.log`, {force: true});
  // Its process group: the browser and the processes it started.
  try {
    process.kill(-pid, 'SIGTERM');
  } catch {}
  for (let tries = 0; tries < 100 && Alive(pid); ++tries) await Sleep(50);
  try {
    process.kill(-pid, 'SIGKILL');
  } catch {}
  fs.rmSync(profile, {recursive: true, force: true});
}

async function Main() {
  const [command, file] = process.argv.slice(2);
  if (!file || !['start', 'stop'].includes(command)) {
    process.stderr.write('usage: node kept_chromium.js start|stop <file>\n');
    process.exit(2);
  }
  await (command === 'start' ? Start(file) : Stop(file));
}

Main().catch(error => {
  process.stderr.write(`kept_chromium: ${error.stack || error}\n`);
  process.exit(1);
});
