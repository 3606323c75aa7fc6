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
// The page's console and errors go to standard error too. The driver ends, closing Chromium, when
// its standard input does.
//
//   node driver.js <page folder>
'use strict';

const readline = require('readline');
const {Serve, LaunchChromium} = require('./chromium');

const kViewport = {width: 800, height: 600};

// Run in the page: the view canvas's backing store, RGBA, its size and its scale (backing-store
// pixels to a CSS pixel). Read through a scratch canvas made for reading, so that the view's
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
    scale: canvas.width / canvas.getBoundingClientRect().width,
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
}

const kCommands = ['load', 'viewport', 'title', 'size', 'drawn', 'capture', 'digest', 'key', 'move',
                   'click', 'doubleclick', 'ended', 'again', 'error', 'said'];

async function Main() {
  const folder = process.argv[2];
  if (!folder) {
    process.stderr.write('usage: node driver.js <page folder>\n');
    process.exit(2);
  }
  const {server, origin, NextUpload} = await Serve(folder);
  const driver = new Driver(origin, NextUpload);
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
