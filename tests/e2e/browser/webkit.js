// WebKitGTK for the browser driver: Debian's WebKitWebDriver, spoken to over classic WebDriver
// (HTTP and JSON) by the small client here, with the MiniBrowser it starts on a private Xvfb
// (WebKitGTK has no headless mode). Both run tied to this process: when it ends, however, they
// end too.
'use strict';

const {spawn} = require('child_process');
const http = require('http');
const net = require('net');

const kWebDriver = '/usr/bin/WebKitWebDriver';

// Runs `command` under a shell that kills it when its standard input, a pipe from this process,
// closes: the child cannot outlive the driver even when the driver is killed. `extra` gives the
// child more of this process's streams from fd 3 on.
function SpawnTied(command, args, {env = process.env, extra = []} = {}) {
  const script = '"$@" </dev/null & child=$!; while read -r _; do :; done; ' +
                 'kill $child 2>/dev/null; wait $child';
  const child = spawn('sh', ['-c', script, 'tied', command, ...args],
                      {env, stdio: ['pipe', 'ignore', 'pipe', ...extra]});
  child.stderr.on('data', data => process.stderr.write(data));
  return child;
}

// A private X server: resolves to {display, Close}.
function StartXvfb() {
  return new Promise((resolve, reject) => {
    const xvfb = SpawnTied(
        'Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
        {extra: ['pipe']});
    let number = '';
    xvfb.stdio[3].on('data', data => {
      number += data;
      if (number.includes('\n')) {
        resolve({display: `:${number.trim()}`, Close: () => xvfb.stdin.end()});
      }
    });
    xvfb.on('exit', () => reject(new Error('Xvfb ended before it gave its display')));
  });
}

function FreePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const {port} = server.address();
      server.close(() => resolve(port));
    });
  });
}

const Sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// One WebDriver request; resolves to the reply's value, rejects with the driver's error.
function Request(port, method, path, body) {
  const data = body === undefined ? '' : JSON.stringify(body);
  return new Promise((resolve, reject) => {
    const request = http.request(
        {host: '127.0.0.1', port, method, path,
         headers: {'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(data)}},
        response => {
          const chunks = [];
          response.on('data', chunk => chunks.push(chunk));
          response.on('end', () => {
            let reply;
            try {
              reply = JSON.parse(Buffer.concat(chunks).toString('utf8'));
            } catch (error) {
              reject(new Error(`WebKitWebDriver answered ${method} ${path} with no JSON`));
              return;
            }
            const value = reply.value;
            if (response.statusCode !== 200) {
              const {error, message} = value || {};
              reject(new Error(`WebKitWebDriver: ${error}: ${message}`));
            } else {
              resolve(value);
            }
          });
        });
    request.on('error', reject);
    request.end(data);
  });
}

// WebDriver's key values for the browser's key names the driver takes; a character is itself.
const kKeys = {
  Escape: '\uE00C',
  Enter: '\uE007',
  Backspace: '\uE003',
  Tab: '\uE004',
  Space: ' ',
  NumpadAdd: '\uE025',
  NumpadSubtract: '\uE027',
  NumpadMultiply: '\uE024',
  NumpadDivide: '\uE029',
};

// Runs a page's console and uncaught errors into window.radialSaid, for `said`: classic
// WebDriver reports neither. The page's server puts it first in the page's <head>.
const kRecordConsole = `<script>
window.radialSaid = [];
for (const level of ['warn', 'error']) {
  const write = console[level].bind(console);
  console[level] = (...args) => { window.radialSaid.push(args.join(' ')); write(...args); };
}
addEventListener('error', event => window.radialSaid.push(event.message));
addEventListener('unhandledrejection', event => window.radialSaid.push(String(event.reason)));
</script>`;

// A WebKitGTK session: one MiniBrowser window on a private Xvfb.
async function LaunchWebKit() {
  const xvfb = await StartXvfb();
  const port = await FreePort();
  const env = {...process.env, DISPLAY: xvfb.display, NO_AT_BRIDGE: '1'};
  delete env.WAYLAND_DISPLAY;
  const driver = SpawnTied(kWebDriver, [`--port=${port}`], {env});
  for (let tries = 0;; ++tries) {
    try {
      await Request(port, 'GET', '/status');
      break;
    } catch (error) {
      if (tries > 200) throw new Error('WebKitWebDriver never answered');
      await Sleep(50);
    }
  }
  const {sessionId} = await Request(port, 'POST', '/session', {capabilities: {alwaysMatch: {}}});
  const session = (method, path, body) =>
    Request(port, method, `/session/${sessionId}${path}`, body);
  return {
    session,
    async Close() {
      await session('DELETE', '').catch(() => {});
      driver.stdin.end();
      xvfb.Close();
    },
  };
}

module.exports = {LaunchWebKit, kKeys, kRecordConsole};
