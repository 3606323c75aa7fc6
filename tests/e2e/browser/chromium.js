// Debian's Chromium started headless through puppeteer-core with a fresh profile of its own,
// for the browser driver and the page's figures; or, for the driver, a browser context of its
// own in the Chromium kept for a run of the page's tests (kept_chromium.js).
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const kChromium = '/usr/bin/chromium';

// Without the background services' flags Chromium keeps trying to reach Google's hosts; as
// root it runs only without its sandbox.
function ChromiumArgs(profile) {
  const args = [
    '--disable-gpu',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    `--user-data-dir=${profile}`,
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return args;
}

// Debian's Chromium, headless, with a profile made for it and removed by `Close`. It is
// driven over a pipe, not a port: when this process dies, however, the pipe closes and
// Chromium ends with it.
async function LaunchChromium() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'radial-chromium-'));
  let browser;
  try {
    browser = await puppeteer.launch(
        {executablePath: kChromium, headless: true, pipe: true, args: ChromiumArgs(profile)});
  } catch (error) {
    fs.rmSync(profile, {recursive: true, force: true});
    throw error;
  }
  return {
    browser,
    async Close() {
      await browser.close().catch(() => {});
      fs.rmSync(profile, {recursive: true, force: true});
    },
  };
}

// A browser context of its own in the kept Chromium that the file RADIAL_KEPT_CHROMIUM names
// (its pages, storage, caches and service workers its own, all gone at `Close`), or, without
// one or where it does not answer, a Chromium of its own.
async function OpenChromium() {
  const file = process.env.RADIAL_KEPT_CHROMIUM;
  if (file && fs.existsSync(file)) {
    try {
      const {endpoint} = JSON.parse(fs.readFileSync(file, 'utf8'));
      const kept = await puppeteer.connect({browserWSEndpoint: endpoint});
      // The tests run one at a time: a context still there is a driver's that died without
      // closing it, its page perhaps still running, and it goes.
      for (const stale of kept.browserContexts()) {
        if (stale !== kept.defaultBrowserContext()) await stale.close();
      }
      const context = await kept.createBrowserContext();
      return {
        browser: context,
        async Close() {
          await context.close().catch(() => {});
          await kept.disconnect().catch(() => {});
        },
      };
    } catch (error) {
      process.stderr.write(`driver: the kept Chromium does not answer (${error.message}), ` +
                           'so a Chromium of its own\n');
    }
  }
  return LaunchChromium();
}

module.exports = {kChromium, ChromiumArgs, LaunchChromium, OpenChromium};
