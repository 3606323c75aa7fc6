// The page's figures, a benchmark and not a test: nothing here passes or fails. In headless
// Chromium on the loopback address, over several fresh loads of the page:
//   - the bytes the page transfers (HTML, script, and WebAssembly where it is not inside the
//     script), as served here (no compression) and gzipped as a compressing server would send
//     them; the first load's, before the page's service worker has its copy;
//   - the time from navigation to the first frame on the canvas;
//   - the share of a core the page's renderer process uses at the start pace and stopped
//     (and all of Chromium's processes together, for comparison);
//   - the start run's period against 100 ms plus one show;
//   - what the page costs against an animated GIF of the same twelve frames at 100 ms a frame
//     (made here with ImageMagick's convert) in the same browser: the share of a core of the
//     tab's renderer and of all of Chromium's processes, for the page in its start run, the
//     page stopped and the GIF, measured in turns, alternating, over several rounds;
//   - the period of what reaches the screen: the browser's frames (requestAnimationFrame)
//     that carry a change of the canvas, in the start run.
// Medians throughout; the machine is shared, so read them as such.
//
//   NODE_PATH=build-web/driver/node_modules node bench/figures.js build-web
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const {LaunchChromium} = require('../tests/e2e/browser/chromium');
const {CpuShares, MakeGif, Median, Sleep} = require('./chromium_share');
const {Serve} = require('../tests/e2e/browser/server');

const kLoads = 7;
const kCpuSpanMs = 20000;
const kPeriods = 100;
// The page against the GIF: rounds of one turn each, a fresh tab a turn, settled first.
const kRounds = 5;
const kTurnSpanMs = 10000;
const kSettleMs = 5000;

// Every draw of a frame onto the canvas, timed on the page's clock (0: navigation start).
function RecordShows() {
  const draw = CanvasRenderingContext2D.prototype.drawImage;
  window.radialShows = [];
  CanvasRenderingContext2D.prototype.drawImage = function(...args) {
    const start = performance.now();
    const result = draw.apply(this, args);
    if (this.canvas.id === 'view') {
      window.radialShows.push([start, performance.now()]);
      window.radialDrawn = true;
    }
    return result;
  };
}

// The browser's frames that carry a change of the view: requestAnimationFrame's time of each
// frame drawn after the program drew on the canvas (RecordShows marks it).
function RecordScreenFrames() {
  window.radialScreenFrames = [];
  const Watch = time => {
    if (window.radialDrawn) window.radialScreenFrames.push(time);
    window.radialDrawn = false;
    requestAnimationFrame(Watch);
  };
  requestAnimationFrame(Watch);
}

// A page that shows the animated GIF of the twelve frames as the page shows its view, in a
// folder of its own.
function MakeGifPage() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'radial-gif-'));
  MakeGif(path.join(folder, 'radial.gif'));
  fs.writeFileSync(path.join(folder, 'index.html'),
                   '<!DOCTYPE html><html><head><meta charset="utf-8"><title>GIF</title></head>' +
                   '<body><img src="radial.gif" width="512" height="384" alt=""></body></html>');
  return folder;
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

  // ---- The page against the GIF, a fresh tab a turn, the turns alternating ----
  const gifFolder = MakeGifPage();
  const gifServer = await Serve(gifFolder);
  for (const open of await browser.pages()) await open.close();
  const turns = {
    'page, start run': {url: `${origin}/index.html`, stop: false},
    'page, stopped': {url: `${origin}/index.html`, stop: true},
    'GIF': {url: `${gifServer.origin}/index.html`, stop: false},
  };
  const shares = Object.fromEntries(Object.keys(turns).map(name => [name, []]));
  for (let round = 0; round < kRounds; ++round) {
    for (const [name, turn] of Object.entries(turns)) {
      const tab = await browser.newPage();
      await tab.goto(turn.url, {waitUntil: 'load'});
      await Sleep(kSettleMs);
      if (turn.stop) {
        await tab.keyboard.press('*');
        await Sleep(kSettleMs);
      }
      shares[name].push(await CpuShares(browser, kTurnSpanMs));
      await tab.close();
    }
  }
  gifServer.Close();
  fs.rmSync(gifFolder, {recursive: true, force: true});

  // ---- The period on the screen, in a tab of its own: watching every browser frame costs
  // the renderer more than the page does ----
  const watched = await browser.newPage();
  await watched.evaluateOnNewDocument(RecordShows);
  await watched.evaluateOnNewDocument(RecordScreenFrames);
  await watched.goto(`${origin}/index.html`, {waitUntil: 'load'});
  await watched.waitForFunction(count => window.radialScreenFrames.length > count,
                                {timeout: 60000}, kPeriods + 5);
  const screenFrames = (await watched.evaluate(() => window.radialScreenFrames)).slice(3);
  const screenPeriods = screenFrames.slice(1).map((time, i) => time - screenFrames[i]);
  await watched.close();

  await chromium.Close();
  server.close();

  // ---- The table ----
  const lines = [];
  const Kilobytes = count => `${(count / 1024).toFixed(1)} KB`;
  let total = 0;
  let totalGzipped = 0;
  // The page and its build's program (cmake/StampPage.cmake names the files for their build).
  const program = fs.readdirSync(folder).filter(name => /^radial\.[0-9a-f]+\.(js|wasm)$/.test(name));
  for (const name of ['index.html', ...program.sort()]) {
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
  const gif = {renderer: Median(shares.GIF.map(share => share.renderer)),
               all: Median(shares.GIF.map(share => share.all))};
  for (const [name, measured] of Object.entries(shares)) {
    const renderer = Median(measured.map(share => share.renderer));
    const all = Median(measured.map(share => share.all));
    lines.push(`against the GIF, ${name}: renderer ${Percent(renderer)}, ` +
               `all of Chromium ${Percent(all)}; page/GIF: renderer ` +
               `${(renderer / gif.renderer).toFixed(2)}, all ${(all / gif.all).toFixed(2)} ` +
               `(medians of ${measured.length} turns of ${kTurnSpanMs / 1000} s)`);
  }
  const screenSorted = [...screenPeriods].sort((a, b) => a - b);
  const Quantile = q => screenSorted[Math.floor(q * (screenSorted.length - 1))];
  lines.push(`period on the screen, start run (the browser's frames that carry a change): ` +
             `median ${Median(screenPeriods).toFixed(2)} ms, 10 % ${Quantile(0.1).toFixed(2)}, ` +
             `90 % ${Quantile(0.9).toFixed(2)}, over ${screenPeriods.length} changes`);
  process.stdout.write(lines.join('\n') + '\n');
}

Main().catch(error => {
  process.stderr.write(`figures: ${error.stack || error}\n`);
  process.exit(1);
});
