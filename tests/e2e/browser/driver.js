// The browser driver of the end-to-end harness (tests/e2e/harness/browser.hpp starts it):
// serves the page's folder on the loopback address, runs it in headless Chromium and answers
// one command a line on standard input with one line on standard output, "ok ..." or
// "error <why>":
//
//   load [<device pixel ratio> [<path>]]
//                                 a fresh tab, 800 x 600 CSS pixels, on index.html or the page
//                                 at <path> in the folder                            -> ok
//   viewport <width> <height>     the tab's viewport resized, in CSS pixels, the page kept
//   title                         the <title> element's text, blanks kept as written -> ok <text>
//   size                          the canvas's size on the page, in CSS pixels -> ok <width> <height>
//   drawn                         whether the program has drawn on the canvas: its top-left
//                                 pixel, the view's edge, is no longer black as on a new canvas
//                                                                                    -> ok yes|no
//   capture                       the canvas's backing store, RGBA, and its scale
//                                                     -> ok <width> <height> <scale> <base64>
//   digest                        the canvas's backing store as one number, FNV-1a (32 bits)
//                                 over the red, green and blue bytes of its pixels, row by row;
//                                 a look far cheaper than a capture, which moves a megabyte
//                                                     -> ok <width> <height> <scale> <digest>
//   key <key>                     a key pressed and released, by its key name: "+", "Escape",
//                                 "NumpadAdd" (the keypad's "+")                     -> ok
//   move <x> <y>                  the pointer to the canvas's CSS pixel (x, y); may be off it
//   click                         the left button pressed and released where the pointer is
//   doubleclick                   two clicks, the second with a click count of 2
//   ended                         whether the page says the program has ended       -> ok yes|no
//   again                         the page's "Start again" button clicked, the page loaded anew
//   error                         the failure line the page shows, or nothing       -> ok <line>
//   said                          what the program wrote on its standard error (Emscripten's
//                                 console.warn) and the page's console errors and uncaught
//                                 errors since the page loaded, a line each, in base64 -> ok <text>
//
// The page for everyone (Chromium only; positions are the canvas's CSS pixels):
//   load-phone [<width> <height> <ratio>]
//                                 a fresh tab as a phone: touch, a mobile viewport of 390 x 844
//                                 CSS pixels at a device pixel ratio of 3 unless given  -> ok
//   load-file [<path>]            a fresh tab on index.html (or <path>) opened from disk, file://
//   touch tap <x> <y>             a finger down and up at (x, y)
//   touch doubletap <x> <y>       two quick taps at (x, y)
//   touch drag <x0> <y0> <x1> <y1> <steps>
//                                 a finger down at (x0, y0), moved in <steps> even moves to
//                                 (x1, y1), each move answered by the page, then lifted
//   press-control <key>           the command button #commands button[data-key="<key>"]
//                                 pressed: tapped on a phone's tab, clicked with the mouse
//                                 elsewhere                                          -> ok
//   fit                           how the page fits its viewport: the document's width, the
//                                 viewport's, the canvas's CSS width, its backing store's width,
//                                 the device pixel ratio   -> ok <scroll> <viewport> <css> <backing> <ratio>
//   offline on|off                the network cut off (the tab's and the page's server's) or back
//   kept                          whether a service worker has the page's files and controls
//                                 the tab, waiting for it a while                    -> ok yes|no
//   accessible                    the view in the accessibility tree: its role, name and
//                                 description, a line each, in base64                -> ok <text>
//   live <id>                     the live region around element <id>: its role and aria-live
//                                                                                    -> ok <role> <live>
//   focus                         the focused element's id (or its tag) and whether it shows a
//                                 focus ring (:focus-visible, an outline)            -> ok <id> yes|no
//   click-text                    the mouse clicked on the page's text beside the controls,
//                                 which moves the focus off the view
//
// The page's console and errors go to standard error too. The driver ends, closing Chromium, when
// its standard input does.
//
//   node driver.js <page folder>
'use strict';

const readline = require('readline');
const {Serve, LaunchChromium} = require('./chromium');

const kViewport = {width: 800, height: 600};

// Run in the page: the view canvas's backing store, RGBA, its size and its scale (backing-store
// pixels to a view pixel; a CSS pixel too, where the page is wide enough for the designed size). Read through a scratch canvas made for reading, so that the view's
// own drawing context is left for the program to make with its settings, and the browser has
// no cause to warn on the page's console about reads from it.
function ReadView() {
  const canvas = document.getElementById('view');
  const scratch = document.createElement('canvas');
  scratch.width = canvas.width;
  scratch.height = canvas.height;
  const context = scratch.getContext('2d', {willReadFrequently: true});
  context.drawImage(canvas, 0, 0);
  return {
    width: canvas.width,
    height: canvas.height,
    scale: canvas.width / 512,
    pixels: context.getImageData(0, 0, canvas.width, canvas.height).data,
  };
}

class Driver {
  constructor(origin, NextUpload) {
    this.origin = origin;
    this.NextUpload = NextUpload;
    this.chromium = null;
    this.page = null;
    this.ratio = 1;
    this.errorLines = [];
  }

  async load(ratio = '1', page = 'index.html') {
    const deviceScaleFactor = Number(ratio);
    if (!(deviceScaleFactor > 0)) throw new Error(`not a device pixel ratio: ${ratio}`);
    if (!this.chromium) this.chromium = await LaunchChromium();
    if (this.page) await this.page.close();
    this.page = await this.chromium.browser.newPage();
    this.page.on('console', message => {
      process.stderr.write(`page: ${message.text()}\n`);
      if (message.type() === 'warn' || message.type() === 'error') this.errorLines.push(message.text());
    });
    this.page.on('pageerror', error => {
      process.stderr.write(`page error: ${error.message}\n`);
      this.errorLines.push(error.message);
    });
    this.ratio = deviceScaleFactor;
    this.errorLines = [];
    await this.page.setViewport({...kViewport, deviceScaleFactor});
    await this.page.goto(`${this.origin}/${page}`, {waitUntil: 'load'});
    return '';
  }

  async viewport(width, height) {
    if (!(Number(width) > 0 && Number(height) > 0)) throw new Error('viewport needs a size');
    await this.Page().setViewport(
        {width: Number(width), height: Number(height), deviceScaleFactor: this.ratio});
    return '';
  }

  Page() {
    if (!this.page) throw new Error('no page is loaded');
    return this.page;
  }

  async title() {
    return this.Page().evaluate(() => document.querySelector('title').textContent);
  }

  async size() {
    return this.Page().evaluate(() => {
      const rect = document.getElementById('view').getBoundingClientRect();
      return `${rect.width} ${rect.height}`;
    });
  }

  // Runs `look(view)` in the page, where view() reads the canvas (ReadView).
  async LookInPage(look) {
    return this.Page().evaluate(`(${look})(${ReadView})`);
  }

  async drawn() {
    const drawn = await this.LookInPage(view => {
      const [red, green, blue] = view().pixels;
      return red + green + blue > 0;
    });
    return drawn ? 'yes' : 'no';
  }

  async capture() {
    const pixels = this.NextUpload();
    const shot = await this.LookInPage(async view => {
      const {width, height, scale, pixels} = view();
      await fetch('/upload', {method: 'POST', body: pixels});
      return {width, height, scale};
    });
    const rgba = (await pixels).toString('base64');
    return `${shot.width} ${shot.height} ${shot.scale} ${rgba}`;
  }

  async digest() {
    return this.LookInPage(view => {
      const {width, height, scale, pixels} = view();
      let hash = 0x811c9dc5;
      for (let at = 0; at < pixels.length; at += 4) {
        hash = Math.imul(hash ^ pixels[at], 0x01000193);
        hash = Math.imul(hash ^ pixels[at + 1], 0x01000193);
        hash = Math.imul(hash ^ pixels[at + 2], 0x01000193);
      }
      return `${width} ${height} ${scale} ${hash >>> 0}`;
    });
  }

  async key(name) {
    if (!name) throw new Error('key needs a key name');
    await this.Page().keyboard.press(name);
    return '';
  }

  async move(x, y) {
    const page = this.Page();
    const origin = await page.evaluate(() => {
      const rect = document.getElementById('view').getBoundingClientRect();
      return {left: rect.left, top: rect.top};
    });
    await page.mouse.move(origin.left + Number(x), origin.top + Number(y));
    return '';
  }

  async click() {
    const mouse = this.Page().mouse;
    await mouse.down({clickCount: 1});
    await mouse.up({clickCount: 1});
    return '';
  }

  async doubleclick() {
    const mouse = this.Page().mouse;
    await mouse.down({clickCount: 1});
    await mouse.up({clickCount: 1});
    await mouse.down({clickCount: 2});
    await mouse.up({clickCount: 2});
    return '';
  }

  async ended() {
    const shown = await this.Page().evaluate(() => !document.getElementById('ended').hidden);
    return shown ? 'yes' : 'no';
  }

  async again() {
    const page = this.Page();
    await Promise.all([page.waitForNavigation({waitUntil: 'load'}), page.click('#again')]);
    this.errorLines = [];
    return '';
  }

  async error() {
    return this.Page().evaluate(() => {
      const line = document.getElementById('error');
      return line.hidden ? '' : line.textContent;
    });
  }

  async said() {
    return Buffer.from(this.errorLines.map(line => `${line}\n`).join('')).toString('base64');
  }

  async Close() {
    if (this.chromium) await this.chromium.Close();
  }

  // ---- The page for everyone: phones, touch, the controls, disk, offline, accessibility ----

  // A fresh tab as `load` makes it, with `viewport` and at `url`.
  async OpenTab(viewport, url) {
    if (!this.chromium) this.chromium = await LaunchChromium();
    if (this.page) await this.page.close();
    this.page = await this.chromium.browser.newPage();
    this.page.on('console', message => {
      process.stderr.write(`page: ${message.text()}\n`);
      if (message.type() === 'warn' || message.type() === 'error') this.errorLines.push(message.text());
    });
    this.page.on('pageerror', error => {
      process.stderr.write(`page error: ${error.message}\n`);
      this.errorLines.push(error.message);
    });
    this.ratio = viewport.deviceScaleFactor;
    this.errorLines = [];
    await this.page.setViewport(viewport);
    await this.page.goto(url, {waitUntil: 'load'});
    return '';
  }

  async ['load-phone'](width = '390', height = '844', ratio = '3') {
    const viewport = {width: Number(width), height: Number(height), deviceScaleFactor: Number(ratio),
                      isMobile: true, hasTouch: true};
    if (!(viewport.width > 0 && viewport.height > 0 && viewport.deviceScaleFactor > 0)) {
      throw new Error('load-phone needs a width, a height and a ratio');
    }
    return this.OpenTab(viewport, `${this.origin}/index.html`);
  }

  async ['load-file'](page = 'index.html') {
    const file = require('url').pathToFileURL(require('path').resolve(this.folder, page)).href;
    return this.OpenTab({...kViewport, deviceScaleFactor: 1}, file);
  }

  // The canvas's CSS pixel (x, y) in the viewport.
  async ViewPoint(x, y) {
    const origin = await this.Page().evaluate(() => {
      const rect = document.getElementById('view').getBoundingClientRect();
      return {left: rect.left, top: rect.top};
    });
    return {x: origin.left + Number(x), y: origin.top + Number(y)};
  }

  // Waits until the page has had its input events: a frame of the page's own, twice.
  async Settled() {
    await this.Page().evaluate(() => new Promise(resolve => {
      requestAnimationFrame(() => requestAnimationFrame(resolve));
    }));
  }

  async touch(gesture, ...words) {
    const screen = this.Page().touchscreen;
    const numbers = words.map(Number);
    if (numbers.some(number => !Number.isFinite(number))) throw new Error('touch needs numbers');
    if (gesture === 'tap' || gesture === 'doubletap') {
      const at = await this.ViewPoint(numbers[0], numbers[1]);
      await screen.tap(at.x, at.y);
      if (gesture === 'doubletap') await screen.tap(at.x, at.y);
    } else if (gesture === 'drag') {
      const [x0, y0, x1, y1, steps] = numbers;
      if (!(steps >= 1)) throw new Error('touch drag needs a number of steps');
      const from = await this.ViewPoint(x0, y0);
      const to = await this.ViewPoint(x1, y1);
      await screen.touchStart(from.x, from.y);
      for (let step = 1; step <= steps; ++step) {
        await screen.touchMove(from.x + (to.x - from.x) * step / steps,
                               from.y + (to.y - from.y) * step / steps);
      }
      await screen.touchEnd();
    } else {
      throw new Error(`no such touch: ${gesture}`);
    }
    await this.Settled();
    return '';
  }

  async ['press-control'](key) {
    if (!key) throw new Error('press-control needs a key');
    const selector = `#commands button[data-key="${key}"]`;
    if (!await this.Page().$(selector)) throw new Error(`no command button for ${key}`);
    if (this.Page().viewport().hasTouch) {
      await this.Page().tap(selector);
    } else {
      await this.Page().click(selector);
    }
    return '';
  }

  async fit() {
    return this.Page().evaluate(() => {
      const canvas = document.getElementById('view');
      const rect = canvas.getBoundingClientRect();
      return [document.documentElement.scrollWidth, document.documentElement.clientWidth,
              rect.width, canvas.width, devicePixelRatio].join(' ');
    });
  }

  async offline(state) {
    if (state !== 'on' && state !== 'off') throw new Error('offline takes on or off');
    this.SetServerOffline(state === 'on');
    await this.Page().setOfflineMode(state === 'on');
    return '';
  }

  async kept() {
    const kept = await this.Page().evaluate(async () => {
      if (!('serviceWorker' in navigator)) return false;
      const ready = await Promise.race([navigator.serviceWorker.ready,
                                        new Promise(resolve => setTimeout(resolve, 20000))]);
      if (!ready) return false;
      for (let wait = 0; wait < 200 && !navigator.serviceWorker.controller; ++wait) {
        await new Promise(resolve => setTimeout(resolve, 50));
      }
      const files = await caches.open('radial-page').then(cache => cache.keys());
      return Boolean(navigator.serviceWorker.controller) && files.length > 0;
    });
    return kept ? 'yes' : 'no';
  }

  async accessible() {
    const page = this.Page();
    const view = await page.$('#view');
    const node = await page.accessibility.snapshot({root: view, interestingOnly: false});
    const lines = node ? [node.role, node.name, node.description || ''] : ['', '', ''];
    return Buffer.from(lines.join('\n')).toString('base64');
  }

  async live(id) {
    return this.Page().evaluate(id => {
      const element = document.getElementById(id);
      const region = element && element.closest('[aria-live], [role=status], [role=alert]');
      if (!region) return 'none none';
      return `${region.getAttribute('role') || 'none'} ${region.getAttribute('aria-live') || 'none'}`;
    }, id);
  }

  async focus() {
    return this.Page().evaluate(() => {
      const focused = document.activeElement;
      const name = focused ? (focused.id || focused.tagName.toLowerCase()) : 'none';
      const style = focused ? getComputedStyle(focused) : null;
      const ring = focused && focused.matches(':focus-visible') && style.outlineStyle !== 'none' &&
                   parseFloat(style.outlineWidth) >= 1;
      return `${name} ${ring ? 'yes' : 'no'}`;
    });
  }

  async ['click-text']() {
    const page = this.Page();
    const box = await (await page.$('#about')).boundingBox();
    await page.mouse.click(box.x + 4, box.y + 4);
    return '';
  }
}

const kCommands = ['load', 'viewport', 'title', 'size', 'drawn', 'capture', 'digest', 'key', 'move',
                   'click', 'doubleclick', 'ended', 'again', 'error', 'said',
                   // The page for everyone.
                   'load-phone', 'load-file', 'touch', 'press-control', 'fit', 'offline', 'kept',
                   'accessible', 'live', 'focus', 'click-text'];

async function Main() {
  const folder = process.argv[2];
  if (!folder) {
    process.stderr.write('usage: node driver.js <page folder>\n');
    process.exit(2);
  }
  const {server, origin, NextUpload} = await Serve(folder);
  const driver = new Driver(origin, NextUpload);
  // The page for everyone: the page's folder for file://, and a server that can be cut off.
  driver.folder = folder;
  let serverOffline = false;
  const sockets = new Set();
  server.prependListener('connection', socket => {
    if (serverOffline) {
      socket.destroy();
      return;
    }
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  driver.SetServerOffline = offline => {
    serverOffline = offline;
    if (offline) for (const socket of sockets) socket.destroy();
  };
  const lines = readline.createInterface({input: process.stdin, terminal: false});
  for await (const line of lines) {
    const [command, ...words] = line.trim().split(/\s+/);
    let reply;
    try {
      if (!kCommands.includes(command)) throw new Error(`no such command: ${command}`);
      reply = `ok ${await driver[command](...words)}`.trimEnd();
    } catch (error) {
      reply = `error ${String(error.message).replace(/\s+/g, ' ')}`;
    }
    process.stdout.write(reply + '\n');
  }
  await driver.Close();
  server.close();
}

Main().catch(error => {
  process.stderr.write(`driver: ${error.stack || error}\n`);
  process.exit(1);
});
