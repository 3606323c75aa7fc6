// The page's figures, a benchmark and not a test: nothing here passes or fails. In headless
// Chromium on the loopback address, over several fresh loads of the page:
//   - the bytes the page transfers (HTML, script, and WebAssembly where it is not inside the
//     script), as served here (no compression) and gzipped as a compressing server would send
//     them; the first load's, before the page's service worker has its copy;
//   - the time from navigation to the first frame on the canvas;
//   - the share of a core the page's renderer process uses at the start pace and stopped
//     (and all of Chromium's processes together, for comparison);
//   - the start run's period against 100 ms plus one show.
// Medians throughout; the machine is shared, so read them as such.
//
//   NODE_PATH=build-web/driver/node_modules node tests/e2e/browser/figures.js build-web
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const {Serve, LaunchChromium} = require('./chromium');

const kLoads = 7;
const kCpuSpanMs = 20000;
const kPeriods = 100;

const Median = values => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const Sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// Every draw of a frame onto the canvas, timed on the page's clock (0: navigation start).
function RecordShows() {
  const draw = CanvasRenderingContext2D.prototype.drawImage;
  window.radialShows = [];
  CanvasRenderingContext2D.prototype.drawImage = function(...args) {
    const start = performance.now();
    const result = draw.apply(this, args);
    if (this.canvas.id === 'view') window.radialShows.push([start, performance.now()]);
    return result;
  };
}

// Time on a CPU, in nanoseconds, of every thread of process `pid` (its scheduler statistics,
// which count in nanoseconds where /proc/<pid>/stat counts in ticks of 10 ms).
function CpuNanoseconds(pid) {
  let total = 0;
  for (const task of fs.readdirSync(`/proc/${pid}/task`)) {
    try {
      total += Number(fs.readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[0]);
    } catch (error) {
      // a thread that ended between the listing and the reading
    }
  }
  return total;
}

async function ChromiumProcesses(browser) {
  const session = await browser.target().createCDPSession();
  const {processInfo} = await session.send('SystemInfo.getProcessInfo');
  await session.detach();
  return processInfo;
}

// The share of a core over `span` ms: the renderer's, and all Chromium processes' together.
async function CpuShares(browser, span) {
  const processes = await ChromiumProcesses(browser);
  const renderers = processes.filter(info => info.type === 'renderer').map(info => info.id);
  const all = processes.map(info => info.id);
  // Each process's time, where it can be read; only processes alive at both ends count (a tab
  // closed before, or a service worker's process, may end within the span).
  const Times = () => new Map(all.flatMap(id => {
    try {
      return [[id, CpuNanoseconds(id)]];
    } catch (error) {
      return [];
    }
  }));
  const before = Times();
  const start = process.hrtime.bigint();
  await Sleep(span);
  const after = Times();
  const wall = Number(process.hrtime.bigint() - start);
  const Spent = ids => ids.filter(id => before.has(id) && after.has(id))
                           .reduce((sum, id) => sum + after.get(id) - before.get(id), 0);
  return {renderer: Spent(renderers) / wall, all: Spent(all) / wall};
}

async function Main() {
  const folder = path.resolve(process.argv[2] || 'build-web');
  const {server, origin} = await Serve(folder);
  const chromium = await LaunchChromium();
  const browser = chromium.browser;

  // ---- Bytes and the first frame, over fresh loads ----
  const firstFrames = [];
  let transferred = null;
  for (let load = 0; load < kLoads; ++load) {
    const page = await browser.newPage();
    const session = await page.createCDPSession();
    await session.send('Network.enable');
    const urls = new Map();
    const bytes = new Map();
    session.on('Network.requestWillBeSent', event => urls.set(event.requestId, event.request.url));
    session.on('Network.loadingFinished', event => {
      const name = path.basename(new URL(urls.get(event.requestId)).pathname) || 'index.html';
      bytes.set(name, event.encodedDataLength);
    });
    await page.evaluateOnNewDocument(RecordShows);
    await page.goto(`${origin}/index.html`, {waitUntil: 'load'});
    await page.waitForFunction(() => window.radialShows.length > 0, {timeout: 30000});
    firstFrames.push(await page.evaluate(() => window.radialShows[0][1]));
    if (!transferred) transferred = bytes;
    await page.close();
  }

  // ---- The start run's period, then the share of a core running and stopped ----
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(RecordShows);
  await page.goto(`${origin}/index.html`, {waitUntil: 'load'});
  await page.waitForFunction(count => window.radialShows.length > count, {timeout: 60000},
                             kPeriods + 5);
  const shows = (await page.evaluate(() => window.radialShows)).slice(3, kPeriods + 4);
  const periods = shows.slice(1).map((show, i) => show[0] - shows[i][0]);
  const showTimes = shows.map(show => show[1] - show[0]);
  const running = await CpuShares(browser, kCpuSpanMs);
  await page.keyboard.press('*');
  await Sleep(1000);
  const stopped = await CpuShares(browser, kCpuSpanMs);
  await page.close();

  await chromium.Close();
  server.close();

  // ---- The table ----
  const lines = [];
  const Kilobytes = count => `${(count / 1024).toFixed(1)} KB`;
  let total = 0;
  let totalGzipped = 0;
  for (const name of ['index.html', 'radial.js', 'radial.wasm'].filter(
           name => fs.existsSync(path.join(folder, name)))) {
    const served = transferred.get(name) || 0;
    const gzipped = zlib.gzipSync(fs.readFileSync(path.join(folder, name)), {level: 9}).length;
    total += served;
    totalGzipped += gzipped;
    lines.push(`transfer ${name}: ${Kilobytes(served)} as served here, ${Kilobytes(gzipped)} gzipped`);
  }
  lines.push(`transfer in all: ${Kilobytes(total)} as served here, ${Kilobytes(totalGzipped)} gzipped`);
  lines.push(`navigation to the first frame on the canvas: median ${Median(firstFrames).toFixed(0)} ms ` +
             `(${firstFrames.map(ms => ms.toFixed(0)).join(', ')})`);
  const period = Median(periods);
  const show = Median(showTimes);
  lines.push(`start-run period: median ${period.toFixed(2)} ms over ${periods.length} ticks; ` +
             `one show (the canvas's draw) median ${show.toFixed(2)} ms; ` +
             `against 100 ms plus one show: ${(100 * (period - 100 - show) / (100 + show)).toFixed(2)} %`);
  const Percent = share => `${(100 * share).toFixed(2)} %`;
  lines.push(`share of a core, start run: renderer ${Percent(running.renderer)}, ` +
             `all of Chromium ${Percent(running.all)}`);
  lines.push(`share of a core, stopped: renderer ${Percent(stopped.renderer)}, ` +
             `all of Chromium ${Percent(stopped.all)}`);
  process.stdout.write(lines.join('\n') + '\n');
}

Main().catch(error => {
  process.stderr.write(`figures: ${error.stack || error}\n`);
  process.exit(1);
});
