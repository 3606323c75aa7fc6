// The browser engines the driver runs the page in, each behind one small interface, a tab:
//
//   const tab = await kEngines.firefox.Launch();
//   await tab.Open(url, {width: 800, height: 600, ratio: 1});    // a fresh tab on `url`
//   await tab.Evaluate('document.title');                         // an expression, awaited
//   await tab.Press('NumpadAdd');  await tab.MoveMouse(10, 20);   // viewport CSS pixels
//   await tab.Click();  await tab.DoubleClick();                  // where the pointer is
//   await tab.Close();
//
// - chromium: Debian's Chromium, headless, over the DevTools protocol (puppeteer-core), in a
//   browser context of its own in the Chromium kept for the run where there is one;
// - firefox: Debian's Firefox ESR, headless, over WebDriver BiDi (puppeteer-core);
// - webkit: WebKitGTK's MiniBrowser on a private Xvfb, over classic WebDriver (webkit.js).
// The puppeteer tabs also give their puppeteer Page as `page`, for commands only they run, and
// can be a phone: with `mobile` set before Open, a tab has touch and a mobile viewport.
'use strict';

const puppeteer = require('puppeteer-core');
const {OpenChromium} = require('./chromium');
const {LaunchWebKit, kKeys, kRecordConsole} = require('./webkit');

const kFirefox = '/usr/bin/firefox-esr';

const Sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// Debian's Firefox ESR, headless, with a profile puppeteer makes for it and removes.
async function LaunchFirefox() {
  const browser = await puppeteer.launch({
    browser: 'firefox',
    protocol: 'webDriverBiDi',
    executablePath: kFirefox,
    headless: true,
  });
  return {browser, Close: () => browser.close().catch(() => {})};
}

class PuppeteerTab {
  // `countsClicks`: the browser counts the clicks itself, and only within one action (Firefox
  // over BiDi: two clicks sent apart are two single clicks); otherwise the count is given.
  // `keys`: the engine's names for keys it knows by another name than puppeteer's.
  constructor(launched, {countsClicks = false, keys = {}} = {}) {
    this.launched = launched;
    this.mobile = false;
    this.countsClicks = countsClicks;
    this.keys = keys;
    this.pointer = {x: 0, y: 0};
    this.page = null;
    this.said = [];
    this.ratio = 1;
  }

  async Open(url, {width, height, ratio, reducedMotion = false}) {
    if (this.page) await this.page.close();
    this.page = await this.launched.browser.newPage();
    if (reducedMotion) {
      await this.page.emulateMediaFeatures([{name: 'prefers-reduced-motion', value: 'reduce'}]);
    }
    this.page.on('console', message => {
      process.stderr.write(`page: ${message.text()}\n`);
      if (message.type() === 'warn' || message.type() === 'error') this.said.push(message.text());
    });
    this.page.on('pageerror', error => {
      process.stderr.write(`page error: ${error.message}\n`);
      this.said.push(error.message);
    });
    this.said = [];
    this.ratio = ratio;
    await this.Resize(width, height);
    await this.page.goto(url, {waitUntil: 'load'});
  }

  Page() {
    if (!this.page) throw new Error('no page is loaded');
    return this.page;
  }

  async Resize(width, height) {
    await this.Page().setViewport({width, height, deviceScaleFactor: this.ratio,
                                   isMobile: this.mobile, hasTouch: this.mobile});
  }

  async Evaluate(expression) {
    return this.Page().evaluate(expression);
  }

  async Press(key) {
    await this.Page().keyboard.press(this.keys[key] || key);
  }

  async MoveMouse(x, y) {
    await this.Page().mouse.move(x, y);
    this.pointer = {x, y};
  }

  async Click() {
    const mouse = this.Page().mouse;
    await mouse.down({clickCount: 1});
    await mouse.up({clickCount: 1});
  }

  // Where the browser counts, both clicks go in one action, whose move to where the pointer
  // already is moves nothing.
  async DoubleClick() {
    const mouse = this.Page().mouse;
    if (this.countsClicks) {
      await mouse.click(this.pointer.x, this.pointer.y, {count: 2});
      return;
    }
    await mouse.down({clickCount: 1});
    await mouse.up({clickCount: 1});
    await mouse.down({clickCount: 2});
    await mouse.up({clickCount: 2});
  }

  async ClickAndWaitForLoad(selector) {
    const page = this.Page();
    await Promise.all([page.waitForNavigation({waitUntil: 'load'}), page.click(selector)]);
    this.said = [];
  }

  async Said() {
    return this.said;
  }

  async Close() {
    await this.launched.Close();
  }
}

class WebKitTab {
  constructor(webkit) {
    this.webkit = webkit;
    this.loaded = false;
    this.shown = 0;  // how many of the page's lines went to standard error already
    this.around = {width: 0, height: 0};  // what the window takes around its viewport
  }

  async Open(url, {width, height, ratio, reducedMotion = false}) {
    if (reducedMotion) throw new Error('WebKitGTK takes its motion setting from the desktop');
    if (ratio !== 1) throw new Error('WebKitGTK takes its device pixel ratio from the screen: 1');
    await this.Resize(width, height);
    await this.webkit.session('POST', '/url', {url});
    this.loaded = true;
    this.shown = 0;
  }

  // The window is sized so that its viewport is: the window's frame and toolbar take what
  // they take around it. The window takes a new size in its own time, so the viewport is
  // watched for a while before the window's size is corrected by what it lacks.
  async Resize(width, height) {
    let rect = {width: width + this.around.width, height: height + this.around.height};
    let inner = [0, 0];
    for (let tries = 0; tries < 5; ++tries) {
      await this.webkit.session('POST', '/window/rect', rect);
      for (let looks = 0; looks < 25; ++looks) {
        inner = await this.webkit.session(
            'POST', '/execute/sync', {script: 'return [innerWidth, innerHeight]', args: []});
        if (inner[0] === width && inner[1] === height) {
          this.around = {width: rect.width - width, height: rect.height - height};
          return;
        }
        await Sleep(20);
      }
      rect = {width: rect.width + width - inner[0], height: rect.height + height - inner[1]};
    }
    throw new Error(`WebKitGTK's viewport cannot be made ${width} x ${height}: it is ` +
                    `${inner[0]} x ${inner[1]}`);
  }

  async Evaluate(expression) {
    if (!this.loaded) throw new Error('no page is loaded');
    return this.webkit.session('POST', '/execute/sync',
                               {script: `return (${expression});`, args: []});
  }

  async Press(key) {
    const value = key.length === 1 ? key : kKeys[key];
    if (!value) throw new Error(`no WebDriver key for ${key}`);
    await this.Actions({type: 'key', id: 'keyboard', actions: [
      {type: 'keyDown', value}, {type: 'keyUp', value}]});
  }

  async MoveMouse(x, y) {
    await this.Pointer({type: 'pointerMove', x: Math.round(x), y: Math.round(y),
                        origin: 'viewport', duration: 0});
  }

  async Click() {
    await this.Pointer({type: 'pointerDown', button: 0});
    await this.Pointer({type: 'pointerUp', button: 0});
  }

  // WebKit counts the clicks itself, by their time and place, as for a real mouse.
  async DoubleClick() {
    await this.Click();
    await this.Click();
  }

  async Pointer(action) {
    await this.Actions({type: 'pointer', id: 'mouse', parameters: {pointerType: 'mouse'},
                        actions: [action]});
  }

  async Actions(source) {
    if (!this.loaded) throw new Error('no page is loaded');
    await this.webkit.session('POST', '/actions', {actions: [source]});
  }

  // The click, then a wait for a new document: the old one is marked first.
  async ClickAndWaitForLoad(selector) {
    await this.Evaluate('window.radialLeaving = true');
    const element = await this.webkit.session('POST', '/element',
                                              {using: 'css selector', value: selector});
    await this.webkit.session('POST', `/element/${Object.values(element)[0]}/click`, {});
    for (let tries = 0;; ++tries) {
      const loaded = await this.Evaluate(
          '!window.radialLeaving && document.readyState === "complete"').catch(() => false);
      if (loaded) break;
      if (tries > 600) throw new Error('the page never loaded anew');
      await Sleep(50);
    }
    this.shown = 0;
  }

  // What the page's recorder (webkit.js) kept; the lines not yet shown go to standard error
  // too, as the other engines' console does as it comes.
  async Said() {
    const said = (await this.Evaluate('window.radialSaid')) || [];
    for (const line of said.slice(this.shown)) process.stderr.write(`page: ${line}\n`);
    this.shown = said.length;
    return said;
  }

  async Close() {
    await this.webkit.Close();
  }
}

// Each engine: how to start it, and what its server must put into the page's <head>.
const kEngines = {
  chromium: {Launch: async () => new PuppeteerTab(await OpenChromium())},
  // Over BiDi puppeteer knows the space bar only as the character it types.
  firefox: {
    Launch: async () =>
      new PuppeteerTab(await LaunchFirefox(), {countsClicks: true, keys: {Space: ' '}}),
  },
  webkit: {Launch: async () => new WebKitTab(await LaunchWebKit()), head: kRecordConsole},
};

module.exports = {kEngines};
