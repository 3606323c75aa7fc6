// What the page's loop costs where it shows little, a benchmark and not a test: nothing here
// passes or fails. In headless Chromium on the loopback address, the share of a core of all of
// Chromium's processes (only those alive at both ends of a span), in turns, a fresh tab a turn,
// alternating over several rounds:
//   - each page given, with the pointer resting in the middle of the view (the fastest paces
//     the pointer sets), against the plainest page that draws the frames into a canvas on every
//     animation frame;
//   - each page given, the pointer resting on the view and then its tab hidden behind
//     another, against a visible animated GIF of the same twelve frames at 100 ms a frame
//     (made here with ImageMagick's convert);
//   - once more each visible page but the GIF, traced: how many quads the display compositor
//     draws for each frame it shows (QuadsPerFrame).
// Medians of the turns; the machine is shared, so read them as such. Each page is a folder
// scripts/web.sh built, named by a label:
//
//   NODE_PATH=build-web/driver/node_modules node bench/loop_figures.js \
//     before=/path/to/an/older/build-web after=build-web
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const {LaunchChromium} = require('../tests/e2e/browser/chromium');
const {Serve} = require('../tests/e2e/browser/server');
const {CpuShares, FrameNames, kFramesFolder, MakeGif, Median, Sleep} = require('./chromium_share');

const kRounds = 3;
const kSettleMs = 3000;
const kSpanMs = 8000;
const kTraceMs = 3000;

// What the display compositor draws for each frame it shows, over `span` ms of Chromium's
// trace: the quads (a layer's tile or texture, each clipped to what changed) it draws a frame.
// The plain canvas page draws one, the canvas; anything over the view, or a layer under it
// that is not one colour, adds its own to every frame.
async function QuadsPerFrame(tab, span) {
  await tab.tracing.start({categories: ['viz']});
  await Sleep(span);
  const {traceEvents} = JSON.parse(Buffer.from(await tab.tracing.stop()).toString('utf8'));
  const Count = name => traceEvents.filter(event => event.name === name && event.ph === 'X').length;
  return Count('SoftwareRenderer::DoDrawQuad') / Math.max(1, Count('Display::DrawAndSwap'));
}

// The plainest page that draws the frames: each animation frame draws the next of them into a
// canvas the size of a frame.
function MakeCanvasPage(folder) {
  for (const name of FrameNames()) {
    fs.copyFileSync(path.join(kFramesFolder, name), path.join(folder, name));
  }
  fs.writeFileSync(path.join(folder, 'canvas.html'), `<!DOCTYPE html><html><head>
<meta charset="utf-8"><title>canvas</title></head><body>
<canvas id="view" width="512" height="384"></canvas><script>
const names = ${JSON.stringify(FrameNames())};
const context = document.getElementById('view').getContext('2d', {alpha: false});
Promise.all(names.map(name => {
  const image = new Image();
  image.src = name;
  return image.decode().then(() => image);
})).then(images => {
  let next = 0;
  const draw = () => {
    context.drawImage(images[next], 0, 0);
    next = (next + 1) % images.length;
    requestAnimationFrame(draw);
  };
  requestAnimationFrame(draw);
});
</script></body></html>`);
}

function MakeGifPage(folder) {
  MakeGif(path.join(folder, 'radial.gif'));
  fs.writeFileSync(path.join(folder, 'gif.html'),
                   '<!DOCTYPE html><html><head><meta charset="utf-8"><title>GIF</title></head>' +
                   '<body><img src="radial.gif" width="512" height="384" alt=""></body></html>');
}

async function Main() {
  const pages = process.argv.slice(2).map(argument => {
    const [label, folder] = argument.includes('=') ? argument.split('=') : ['page', argument];
    return {label, folder: path.resolve(folder)};
  });
  if (pages.length === 0) pages.push({label: 'page', folder: path.resolve('build-web')});
  for (const page of pages) page.served = await Serve(page.folder);
  const plainFolder = fs.mkdtempSync(path.join(os.tmpdir(), 'radial-plain-'));
  MakeCanvasPage(plainFolder);
  MakeGifPage(plainFolder);
  const plain = await Serve(plainFolder);
  const chromium = await LaunchChromium();
  const browser = chromium.browser;
  for (const open of await browser.pages()) await open.close();

  // Each turn opens its tab, readies it and measures with it open.
  const Hover = page => async () => {
    const tab = await browser.newPage();
    await tab.goto(`${page.served.origin}/index.html`, {waitUntil: 'load'});
    await Sleep(kSettleMs);
    const box = await (await tab.$('#view')).boundingBox();
    await tab.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await Sleep(kSettleMs);
    return [tab];
  };
  const Hidden = page => async () => {
    const [tab] = await Hover(page)();
    const front = await browser.newPage();
    await front.bringToFront();
    if (!await tab.evaluate(() => document.hidden)) throw new Error('the tab is not hidden');
    await Sleep(kSettleMs);
    return [tab, front];
  };
  const Plain = name => async () => {
    const tab = await browser.newPage();
    await tab.goto(`${plain.origin}/${name}`, {waitUntil: 'load'});
    await Sleep(kSettleMs);
    return [tab];
  };
  const turns = [
    ...pages.map(page => [`${page.label}, the pointer resting on the view`, Hover(page)]),
    ['the plain canvas page', Plain('canvas.html')],
    ...pages.map(page => [`${page.label}, hidden`, Hidden(page)]),
    ['the animated GIF, visible', Plain('gif.html')],
  ];
  const shares = new Map(turns.map(([name]) => [name, []]));
  for (let round = 0; round < kRounds; ++round) {
    for (const [name, open] of turns) {
      const tabs = await open();
      shares.get(name).push((await CpuShares(browser, kSpanMs)).all);
      for (const tab of tabs) await tab.close();
    }
  }
  // Once more each visible turn but the GIF's, traced.
  const quads = new Map();
  for (const [name, open] of turns) {
    if (name.endsWith('hidden') || name.includes('GIF')) continue;
    const tabs = await open();
    quads.set(name, await QuadsPerFrame(tabs[0], kTraceMs));
    for (const tab of tabs) await tab.close();
  }
  await chromium.Close();
  for (const page of pages) page.served.server.close();
  plain.server.close();
  fs.rmSync(plainFolder, {recursive: true, force: true});

  const median = name => Median(shares.get(name));
  const canvas = median('the plain canvas page');
  const gif = median('the animated GIF, visible');
  const lines = [];
  for (const [name] of turns) {
    const against = name.endsWith('hidden') ? ['GIF', gif] : ['canvas', canvas];
    lines.push(`${name}: all of Chromium ${(100 * median(name)).toFixed(2)} % of a core; ` +
               `over the ${against[0]}: ${(median(name) / against[1]).toFixed(2)} ` +
               `(${shares.get(name).map(share => (100 * share).toFixed(1)).join(', ')})` +
               (quads.has(name) ? `; quads drawn a frame: ${quads.get(name).toFixed(2)}` : ''));
  }
  process.stdout.write(lines.join('\n') + '\n');
}

Main().catch(error => {
  process.stderr.write(`loop figures: ${error.stack || error}\n`);
  process.exit(1);
});
