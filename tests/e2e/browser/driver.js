// The browser driver of the end-to-end harness (tests/e2e/harness/browser.hpp starts it):
// serves the page's folder on the loopback address (server.js), runs it in a browser engine
// (engines.js: chromium, firefox, webkit) and answers one command a line on standard input with
// one line on standard output, "ok ..." or "error <why>":
//
//   load [phone] [reduced-motion] [<device pixel ratio>] [<path>]
//                                 a fresh tab on index.html or the page at <path> in the folder,
//                                 800 x 600 CSS pixels at a device pixel ratio of 1; as a phone
//                                 (the puppeteer engines), 390 x 844 at 3, with touch and a
//                                 mobile viewport; with reduced-motion (the puppeteer engines),
//                                 the system asking for less motion                 -> ok
//   viewport <width> <height>     the tab's viewport resized, in CSS pixels, the page kept and
//                                 laid out anew
//   zoom <device pixel ratio>     the page kept and zoomed as the browser's zoom does: the
//                                 tab's device pixel ratio made <ratio>, its viewport the same
//                                 device pixels as before, so fewer or more CSS pixels (the
//                                 puppeteer engines)
//   title                         the <title> element's text, blanks kept as written -> ok <text>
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
//   status                        what the page says of the program beside the view: whether
//                                 "Loading…" shows, whether the command buttons work, whether
//                                 "Start again" shows, whether the note on a start stopped for
//                                 less motion shows -> ok <yes|no> <live|inert> <yes|no> <yes|no>
//   again                         the page's "Start again" button clicked, the page loaded anew
//   error                         the failure line the page shows, or nothing       -> ok <line>
//   said                          what the program wrote on its standard error (Emscripten's
//                                 console.warn) and the page's console errors and uncaught
//                                 errors since the page loaded, a line each, in base64 -> ok <text>
//   clock                         the smallest step of performance.now() seen in 50 ms of
//                                 reading it, in milliseconds: the engine's timer resolution
//                                                                                    -> ok <ms>
//   layout                        how the page lies in its viewport: the document's scroll
//                                 width and height and the viewport's width and height (the
//                                 width and height the page lays out in, without scroll bars),
//                                 the canvas's size on the page, in CSS pixels; its backing
//                                 store's size in its own pixels, the device pixel ratio, and
//                                 the command buttons' bottom edge from the document's top
//                                 -> ok <scroll width> <scroll height> <viewport width>
//                                       <viewport height> <canvas width> <canvas height>
//                                       <backing width> <backing height> <ratio> <controls>
//   control <key>                 the page's control for <key> ("+", "-", "*", "/", "Escape")
//                                 tapped where the tab has touch, else clicked
//                                                                    -> ok <its aria-label>
// A finger, in the tabs that have touch (the phone), at the canvas's CSS pixel (x, y):
//   tap <x> <y>                   a finger's tap
//   doubletap <x> <y>             two taps in quick succession
//   tap-then-touch <x> <y>        a tap, then at once the finger down again in the same place
//   touch start|move <x> <y>      a finger put down, or the finger down moved
//   touch end                     the finger lifted
//   touch drag <x0> <y0> <x1> <y1> <steps>
//                                 a finger down at (x0, y0), moved in <steps> even moves to
//                                 (x1, y1), each move answered by the page, then lifted
// The page for everyone (the puppeteer engines; positions are the canvas's CSS pixels):
//   load-file [<path>]            a fresh tab on index.html (or <path>) opened from disk, file://
//   offline on|off                the network cut off (the tab's and the page's server's) or back
//   silent on|off                 the page's server takes every connection and answers none (a
//                                 network that connects but never answers), or answers again
//   served <protocol>             whether the page takes an address of <protocol> ("http:",
//                                 "content:") for a served one, loading the program's script
//                                 and WebAssembly beside it, rather than the one script made for
//                                 a page from disk (index.html's rule)              -> ok yes|no
//   build                         the build the page is (index.html's), and the program's files
//                                 it loaded, named for their build
//                                 -> ok <build> <build>.js <build>.wasm ...
//   replace <file> [<other file>] the server answers for <file> of the page's folder with
//                                 <other file>, or 404 without one, from now
//   serve <folder>                the server serves <folder> in place of the page's folder from
//                                 now: another build of the page put on the server
//   kept                          whether a service worker has the page's files (one build's
//                                 copy) and controls the tab, waiting for it a while -> ok yes|no
//   screen-pixels                 the canvas as it reaches the screen, from a screenshot of the
//                                 viewport: its size in device pixels, how many device columns
//                                 and rows break the view's pixels into uneven blocks, and how
//                                 many device pixels differ from the backing store's where it
//                                 has one to each (driver.js says how each is counted)
//                                 -> ok <width> <height> <columns> <rows> <differ>
//   accessible                    the view in the accessibility tree: its role, name and
//                                 description, a line each, in base64                -> ok <text>
//   heard                         the text of the page's live region for the program's state
//                                 as the accessibility tree has it, and how many times it
//                                 changed since first asked    -> ok <changes> <text in base64>
//   buttons                       the command buttons' group and each button in the
//                                 accessibility tree: its role, then "<role> <name>" a line each,
//                                 in base64                                         -> ok <text>
//   live <id>                     the live region around element <id>: its role and aria-live
//                                                                                    -> ok <role> <live>
//   focus                         the focused element's id (or its tag) and whether it shows a
//                                 focus ring (:focus-visible, an outline or a spread
//                                 shadow)                                            -> ok <id> yes|no
//   click-text                    the mouse clicked on the page's text beside the controls,
//                                 which moves the focus off the view
//
// The page's console and errors go to standard error too. The driver ends, closing the browser,
// when its standard input does.
//
//   node driver.js <page folder> [chromium|firefox|webkit] [ordinary-caching]
//
// The server sends every file `no-store` unless the last word asks for ordinary caching headers
// (server.js).
'use strict';

const readline = require('readline');
const {Serve} = require('./server');
const {kEngines} = require('./engines');

const kViewport = {width: 800, height: 600, ratio: 1};
// The phone: the common phones' 390 x 844 CSS pixels, three device pixels to each.
const kPhone = {width: 390, height: 844, ratio: 3};

// Run in the page: the view canvas's backing store, RGBA, its size and its scale (backing-store
// pixels to a view pixel; a CSS pixel too, where the page is wide enough for the designed
// size). Read through a scratch canvas made for reading, so that the view's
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

// What the commands share: the engine, its tab (engines.js) once started, and the server.
class Session {
  constructor(engine, files) {
    this.engine = engine;
    this.files = files;  // the server (server.js)
    this.origin = files.origin;
    this.NextUpload = files.NextUpload;
    this.tab = null;
    this.loaded = false;
  }

  Tab() {
    if (!this.loaded) throw new Error('no page is loaded');
    return this.tab;
  }

  // The tab's puppeteer Page, for a command only the puppeteer engines run.
  Page() {
    const page = this.Tab().page;
    if (!page) throw new Error(`not in ${this.engine}`);
    return page;
  }

  // Runs `look(view)` in the page, where view() reads the canvas (ReadView).
  LookInPage(look) {
    return this.Tab().Evaluate(`(${look})(${ReadView})`);
  }

  // The canvas's top-left corner on the viewport, in CSS pixels.
  CanvasOrigin() {
    return this.Tab().Evaluate(`(() => {
      const rect = document.getElementById('view').getBoundingClientRect();
      return {left: rect.left, top: rect.top};
    })()`);
  }

  // The canvas's CSS pixel (x, y) on the viewport.
  async OnCanvas(x, y) {
    if (!(Number.isFinite(Number(x)) && Number.isFinite(Number(y)))) {
      throw new Error('needs a position: <x> <y>');
    }
    const origin = await this.CanvasOrigin();
    return {x: origin.left + Number(x), y: origin.top + Number(y)};
  }

  // The tab's touchscreen, where it has touch.
  Touchscreen() {
    if (!this.Tab().mobile) throw new Error(`no touch in ${this.engine}`);
    return this.Page().touchscreen;
  }

  async Close() {
    if (this.tab) await this.tab.Close();
  }
}

// The commands, by name: each takes the session and the command's words, and gives the text
// after "ok".
const kCommands = {
  async load(session, ...words) {
    const phone = words[0] === 'phone';
    if (phone) words.shift();
    const reducedMotion = words[0] === 'reduced-motion';
    if (reducedMotion) words.shift();
    const size = {...(phone ? kPhone : kViewport), reducedMotion};
    if (words.length > 0 && /^[0-9.]+$/.test(words[0])) size.ratio = Number(words.shift());
    const page = words[0] || 'index.html';
    if (!(size.ratio > 0)) throw new Error('not a device pixel ratio');
    if (!session.tab) session.tab = await kEngines[session.engine].Launch();
    if (phone && !('mobile' in session.tab)) throw new Error(`no phone in ${session.engine}`);
    if ('mobile' in session.tab) session.tab.mobile = phone;
    session.loaded = false;
    await session.tab.Open(`${session.origin}/${page}`, size);
    session.loaded = true;
    return '';
  },

  async viewport(session, width, height) {
    if (!(Number(width) > 0 && Number(height) > 0)) throw new Error('viewport needs a size');
    await session.Tab().Resize(Number(width), Number(height));
    // The page lays itself out anew for the new size by its next frame, in every engine: the
    // command returns after two.
    await session.Tab().Evaluate(
        'new Promise(done => requestAnimationFrame(() => requestAnimationFrame(() => done(true))))');
    return '';
  },

  // Chromium's emulated ratio, changed alone, fires neither a resize nor a change of the
  // page's media queries (a real one does); the zoom changes the page's size too, as a real
  // zoom does.
  async zoom(session, ratio) {
    if (!(Number(ratio) > 0)) throw new Error('not a device pixel ratio');
    const tab = session.Tab();
    const {width, height} = session.Page().viewport();
    const was = tab.ratio;
    tab.ratio = Number(ratio);
    await tab.Resize(Math.round(width * was / tab.ratio), Math.round(height * was / tab.ratio));
    await Settled(session);
    return '';
  },

  title(session) {
    return session.Tab().Evaluate('document.querySelector("title").textContent');
  },

  async drawn(session) {
    const drawn = await session.LookInPage(view => {
      const [red, green, blue] = view().pixels;
      return red + green + blue > 0;
    });
    return drawn ? 'yes' : 'no';
  },

  async capture(session) {
    const pixels = session.NextUpload();
    const shot = await session.LookInPage(async view => {
      const {width, height, scale, pixels} = view();
      await fetch('/upload', {method: 'POST', body: pixels});
      return {width, height, scale};
    });
    const rgba = (await pixels).toString('base64');
    return `${shot.width} ${shot.height} ${shot.scale} ${rgba}`;
  },

  digest(session) {
    return session.LookInPage(view => {
      const {width, height, scale, pixels} = view();
      let hash = 0x811c9dc5;
      for (let at = 0; at < pixels.length; at += 4) {
        hash = Math.imul(hash ^ pixels[at], 0x01000193);
        hash = Math.imul(hash ^ pixels[at + 1], 0x01000193);
        hash = Math.imul(hash ^ pixels[at + 2], 0x01000193);
      }
      return `${width} ${height} ${scale} ${hash >>> 0}`;
    });
  },

  async key(session, name) {
    if (!name) throw new Error('key needs a key name');
    await session.Tab().Press(name);
    return '';
  },

  async move(session, x, y) {
    const origin = await session.CanvasOrigin();
    await session.Tab().MoveMouse(origin.left + Number(x), origin.top + Number(y));
    return '';
  },

  async click(session) {
    await session.Tab().Click();
    return '';
  },

  async doubleclick(session) {
    await session.Tab().DoubleClick();
    return '';
  },

  async ended(session) {
    const shown = await session.Tab().Evaluate('!document.getElementById("ended").hidden');
    return shown ? 'yes' : 'no';
  },

  status(session) {
    return session.Tab().Evaluate(`(() => {
      const shown = id => (document.getElementById(id).hidden ? 'no' : 'yes');
      const buttons = [...document.querySelectorAll('#commands button')];
      return [shown('loading'), buttons.every(button => button.disabled) ? 'inert' : 'live',
              shown('restart'), shown('still')].join(' ');
    })()`);
  },

  async again(session) {
    await session.Tab().ClickAndWaitForLoad('#again');
    return '';
  },

  error(session) {
    return session.Tab().Evaluate(`(() => {
      const line = document.getElementById('error');
      return line.hidden ? '' : line.textContent;
    })()`);
  },

  async said(session) {
    const lines = await session.Tab().Said();
    return Buffer.from(lines.map(line => `${line}\n`).join('')).toString('base64');
  },

  async clock(session) {
    const step = await session.Tab().Evaluate(`(() => {
      let smallest = Infinity;
      const start = performance.now();
      let last = start;
      while (last - start < 50) {
        const now = performance.now();
        if (now > last) smallest = Math.min(smallest, now - last);
        last = now;
      }
      return smallest;
    })()`);
    return String(Math.round(step * 1e4) / 1e4);
  },

  layout(session) {
    return session.Tab().Evaluate(`(() => {
      const canvas = document.getElementById('view');
      const rect = canvas.getBoundingClientRect();
      const page = document.documentElement;
      const controls = document.getElementById('commands').getBoundingClientRect();
      return [page.scrollWidth, page.scrollHeight, page.clientWidth, page.clientHeight, rect.width,
              rect.height, canvas.width, canvas.height, devicePixelRatio,
              controls.bottom + scrollY].join(' ');
    })()`);
  },

  async control(session, key) {
    const tab = session.Tab();
    const button = await tab.Evaluate(`(() => {
      const button = [...document.querySelectorAll('#commands button')]
                         .find(button => button.dataset.key === ${JSON.stringify(key)});
      if (!button) return null;
      button.scrollIntoView({block: 'nearest'});
      const rect = button.getBoundingClientRect();
      return {x: rect.left + rect.width / 2, y: rect.top + rect.height / 2,
              label: button.getAttribute('aria-label') || ''};
    })()`);
    if (!button) throw new Error(`the page has no control for ${key}`);
    if (tab.mobile) {
      await session.Page().touchscreen.tap(button.x, button.y);
    } else {
      await tab.MoveMouse(button.x, button.y);
      await tab.Click();
    }
    return button.label;
  },

  async tap(session, x, y) {
    const at = await session.OnCanvas(x, y);
    await session.Touchscreen().tap(at.x, at.y);
    return '';
  },

  async doubletap(session, x, y) {
    const at = await session.OnCanvas(x, y);
    const touchscreen = session.Touchscreen();
    await touchscreen.tap(at.x, at.y);
    await touchscreen.tap(at.x, at.y);
    return '';
  },

  async ['tap-then-touch'](session, x, y) {
    const at = await session.OnCanvas(x, y);
    const touchscreen = session.Touchscreen();
    await touchscreen.tap(at.x, at.y);
    await touchscreen.touchStart(at.x, at.y);
    return '';
  },

  async touch(session, what, x, y, ...rest) {
    const touchscreen = session.Touchscreen();
    if (what === 'drag') {
      const [x1, y1, steps] = rest.map(Number);
      if (!(steps >= 1)) throw new Error('touch drag <x0> <y0> <x1> <y1> <steps>');
      const from = await session.OnCanvas(x, y);
      const to = await session.OnCanvas(x1, y1);
      await touchscreen.touchStart(from.x, from.y);
      for (let step = 1; step <= steps; ++step) {
        await touchscreen.touchMove(from.x + (to.x - from.x) * step / steps,
                                    from.y + (to.y - from.y) * step / steps);
      }
      await touchscreen.touchEnd();
      await Settled(session);
      return '';
    }
    if (what === 'end') {
      await touchscreen.touchEnd();
      return '';
    }
    const at = await session.OnCanvas(x, y);
    if (what === 'start') {
      await touchscreen.touchStart(at.x, at.y);
    } else if (what === 'move') {
      await touchscreen.touchMove(at.x, at.y);
    } else {
      throw new Error('touch start|move <x> <y>, touch end, or touch drag');
    }
    return '';
  },

  // ---- The page for everyone: phones, disk, offline, accessibility (the puppeteer engines) ----

  async ['load-file'](session, page = 'index.html') {
    const engine = kEngines[session.engine];
    if (!session.tab) session.tab = await engine.Launch();
    const file = require('url').pathToFileURL(require('path').resolve(session.folder, page)).href;
    session.loaded = false;
    if ('mobile' in session.tab) session.tab.mobile = false;
    await session.tab.Open(file, kViewport);
    session.loaded = true;
    return '';
  },

  async offline(session, state) {
    if (state !== 'on' && state !== 'off') throw new Error('offline takes on or off');
    session.files.SetOffline(state === 'on');
    await session.Page().setOfflineMode(state === 'on');
    return '';
  },

  silent(session, state) {
    if (state !== 'on' && state !== 'off') throw new Error('silent takes on or off');
    session.files.SetSilent(state === 'on');
    return '';
  },

  async served(session, protocol) {
    if (!protocol) throw new Error('served needs a protocol');
    const served = await session.Tab().Evaluate(
        `radialPage.served(${JSON.stringify(String(protocol))})`);
    return served ? 'yes' : 'no';
  },

  build(session) {
    return session.Tab().Evaluate(`(() => {
      const loaded = performance.getEntriesByType('resource')
                         .map(entry => /\\/radial\\.([0-9a-f]+)\\.(js|wasm)$/.exec(entry.name))
                         .filter(match => match).map(match => match[1] + '.' + match[2]);
      return [window.radialBuild || 'none', ...loaded].join(' ');
    })()`);
  },

  replace(session, file, other) {
    if (!file) throw new Error('replace needs a file');
    session.files.Replace(file, other || null);
    return '';
  },

  serve(session, folder) {
    if (!folder) throw new Error('serve needs a folder');
    session.files.SetFolder(folder);
    return '';
  },

  async kept(session) {
    const kept = await session.Page().evaluate(async () => {
      if (!('serviceWorker' in navigator)) return false;
      const ready = await Promise.race([navigator.serviceWorker.ready,
                                        new Promise(resolve => setTimeout(resolve, 20000))]);
      if (!ready) return false;
      for (let wait = 0; wait < 200 && !navigator.serviceWorker.controller; ++wait) {
        await new Promise(resolve => setTimeout(resolve, 50));
      }
      const kept = (await caches.keys()).filter(name => name.startsWith('radial-page'));
      const files = kept.length === 1 ? await caches.open(kept[0]).then(cache => cache.keys()) : [];
      return Boolean(navigator.serviceWorker.controller) && files.length > 0;
    });
    return kept ? 'yes' : 'no';
  },

  // The status region as the accessibility tree has it, and how often its text changed since
  // the first time asked.
  async heard(session) {
    const page = session.Page();
    const changes = await page.evaluate(() => {
      if (!window.radialHeard) {
        window.radialHeard = {changes: 0};
        new MutationObserver(() => ++window.radialHeard.changes)
            .observe(document.getElementById('said'), {childList: true, characterData: true,
                                                       subtree: true});
      }
      return window.radialHeard.changes;
    });
    const region = await page.$('#said');
    const node = await page.accessibility.snapshot({root: region, interestingOnly: false});
    const texts = [];
    const walk = found => {
      if (!found) return;
      if (found.name) texts.push(found.name);
      for (const child of found.children || []) walk(child);
    };
    walk(node);
    return `${changes} ${Buffer.from([...new Set(texts)].join('\n')).toString('base64')}`;
  },

  // The command buttons in the accessibility tree: each one's role and name, a line each, in
  // base64, and the role of the group around them.
  async buttons(session) {
    const page = session.Page();
    const group = await page.$('#commands');
    const node = await page.accessibility.snapshot({root: group, interestingOnly: false});
    const lines = [node ? node.role : ''];
    for (const child of (node && node.children) || []) lines.push(`${child.role} ${child.name}`);
    return Buffer.from(lines.join('\n')).toString('base64');
  },

  // The canvas as it reaches the screen: a screenshot of the viewport in device pixels, the
  // canvas's place in it, and there how its device pixels group. `columns` counts the device
  // columns that are not a whole view pixel's own: taking the canvas's device width over the
  // designed width as the device pixels a view pixel should cover, a column within a view pixel
  // that differs from the one before it, or a column that starts one and repeats the one
  // before it everywhere although the backing store's columns there differ; `rows` the same
  // down. `differ` counts the device pixels that differ from the backing store's pixel drawn
  // there, where the backing store is as many pixels as the device gives the canvas.
  async ['screen-pixels'](session) {
    const page = session.Page();
    const shot = await page.screenshot({encoding: 'base64', type: 'png'});
    return page.evaluate(async (shot, look) => {
      const canvas = document.getElementById('view');
      const rect = canvas.getBoundingClientRect();
      const ratio = devicePixelRatio;
      const image = await createImageBitmap(
          await (await fetch('data:image/png;base64,' + shot)).blob());
      const screen = new OffscreenCanvas(image.width, image.height).getContext('2d');
      screen.drawImage(image, 0, 0);
      const left = Math.round(rect.left * ratio);
      const top = Math.round(rect.top * ratio);
      const width = Math.round(rect.width * ratio);
      const height = Math.round(rect.height * ratio);
      const shown = screen.getImageData(left, top, width, height).data;
      const backing = eval(`(${look})`)().pixels;
      const blocks = width / 512;
      const same = (a, b) => shown[a] === shown[b] && shown[a + 1] === shown[b + 1] &&
                             shown[a + 2] === shown[b + 2];
      const sameStore = (a, b) => backing[a] === backing[b] && backing[a + 1] === backing[b + 1] &&
                                  backing[a + 2] === backing[b + 2];
      const whole = Number.isInteger(blocks) && blocks >= 1 && height === 384 * blocks;
      let columns = 0;
      let rows = 0;
      let differ = 0;
      if (whole) {
        const store = canvas.width / 512;  // backing-store pixels a view pixel
        for (let x = 1; x < width; ++x) {
          let repeats = true;
          let storeRepeats = true;
          for (let y = 0; y < height && (repeats || storeRepeats); ++y) {
            if (!same((y * width + x) * 4, (y * width + x - 1) * 4)) repeats = false;
            const sy = Math.floor(y / blocks) * store;
            const sx = Math.floor(x / blocks) * store;
            const px = Math.floor((x - 1) / blocks) * store;
            if (!sameStore((sy * canvas.width + sx) * 4, (sy * canvas.width + px) * 4)) {
              storeRepeats = false;
            }
          }
          if (x % blocks !== 0 ? !repeats : repeats && !storeRepeats) ++columns;
        }
        for (let y = 1; y < height; ++y) {
          let repeats = true;
          let storeRepeats = true;
          for (let x = 0; x < width && (repeats || storeRepeats); ++x) {
            if (!same((y * width + x) * 4, ((y - 1) * width + x) * 4)) repeats = false;
            const sx = Math.floor(x / blocks) * store;
            const sy = Math.floor(y / blocks) * store;
            const py = Math.floor((y - 1) / blocks) * store;
            if (!sameStore((sy * canvas.width + sx) * 4, (py * canvas.width + sx) * 4)) {
              storeRepeats = false;
            }
          }
          if (y % blocks !== 0 ? !repeats : repeats && !storeRepeats) ++rows;
        }
        if (canvas.width === width && canvas.height === height) {
          for (let at = 0; at < shown.length; at += 4) {
            if (!(shown[at] === backing[at] && shown[at + 1] === backing[at + 1] &&
                  shown[at + 2] === backing[at + 2])) {
              ++differ;
            }
          }
        }
      }
      return [width, height, columns, rows, differ].join(' ');
    }, shot, ReadView.toString());
  },

  async accessible(session) {
    const page = session.Page();
    const view = await page.$('#view');
    const node = await page.accessibility.snapshot({root: view, interestingOnly: false});
    const lines = node ? [node.role, node.name, node.description || ''] : ['', '', ''];
    return Buffer.from(lines.join('\n')).toString('base64');
  },

  live(session, id) {
    return session.Tab().Evaluate(`((id) => {
      const element = document.getElementById(id);
      const region = element && element.closest('[aria-live], [role=status], [role=alert]');
      if (!region) return 'none none';
      return (region.getAttribute('role') || 'none') + ' ' + (region.getAttribute('aria-live') || 'none');
    })(${JSON.stringify(String(id))})`);
  },

  focus(session) {
    return session.Tab().Evaluate(`(() => {
      const focused = document.activeElement;
      const name = focused ? (focused.id || focused.tagName.toLowerCase()) : 'none';
      const style = focused ? getComputedStyle(focused) : null;
      // A ring is an outline, or a shadow spread around the element (the view's, which lies
      // under its canvas).
      const outline = style && style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 1;
      const shadow = style && / 0px 0px 0px [1-9]/.test(style.boxShadow);
      const ring = focused && focused.matches(':focus-visible') && (outline || shadow);
      return name + ' ' + (ring ? 'yes' : 'no');
    })()`);
  },

  // The stereo view `name` chosen in the "View" control by keyboard: the control focused, then
  // the arrow keys down or up to it. Answers whether the page is the same document (a mark
  // left on it before survives) and the address's query.
  async view(session, name) {
    const tab = session.Tab();
    const steps = await tab.Evaluate(`(() => {
      window.radialBeforeTheChoice = true;
      const choice = document.getElementById('view-choice');
      choice.focus();
      const wanted = [...choice.options].findIndex(option => option.value === ${JSON.stringify(name)});
      return wanted < 0 ? null : wanted - choice.selectedIndex;
    })()`);
    if (steps === null) throw new Error(`the View control has no ${name}`);
    for (let step = 0; step < Math.abs(steps); ++step) {
      await tab.Press(steps > 0 ? 'ArrowDown' : 'ArrowUp');
    }
    const held = await tab.Evaluate(`document.getElementById('view-choice').value`);
    if (held !== name) throw new Error(`the View control holds ${held}, not ${name}`);
    return tab.Evaluate(`(window.radialBeforeTheChoice ? 'same ' : 'new ') + location.search`);
  },

  async ['click-text'](session) {
    const page = session.Page();
    const box = await (await page.$('#about')).boundingBox();
    await page.mouse.click(box.x + 4, box.y + 4);
    return '';
  },
};

// Waits until the page has had its input events: a frame of the page's own, twice.
function Settled(session) {
  return session.Tab().Evaluate(
      'new Promise(done => requestAnimationFrame(() => requestAnimationFrame(() => done(true))))');
}

async function Main() {
  const [folder, engine = 'chromium', caching = ''] = process.argv.slice(2);
  if (!folder || !kEngines[engine] || !['', 'ordinary-caching'].includes(caching)) {
    const engines = Object.keys(kEngines).join('|');
    process.stderr.write(`usage: node driver.js <page folder> [${engines}] [ordinary-caching]\n`);
    process.exit(2);
  }
  const files = await Serve(folder, {
    head: kEngines[engine].head,
    caching: caching === 'ordinary-caching' ? 'ordinary' : 'none',
  });
  const session = new Session(engine, files);
  // The page's folder for file://.
  session.folder = folder;
  const lines = readline.createInterface({input: process.stdin, terminal: false});
  for await (const line of lines) {
    const [command, ...words] = line.trim().split(/\s+/);
    let reply;
    try {
      if (!Object.hasOwn(kCommands, command)) throw new Error(`no such command: ${command}`);
      reply = `ok ${await kCommands[command](session, ...words)}`.trimEnd();
    } catch (error) {
      reply = `error ${String(error.message).replace(/\s+/g, ' ')}`;
    }
    process.stdout.write(reply + '\n');
  }
  await session.Close();
  files.Close();
}

Main().catch(error => {
  process.stderr.write(`driver: ${error.stack || error}\n`);
  process.exit(1);
});
