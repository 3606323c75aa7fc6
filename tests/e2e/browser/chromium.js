// Debian's Chromium started headless through puppeteer-core with a fresh profile of its own,
// for the browser driver and the page's figures.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const kChromium = '/usr/bin/chromium';

// Debian's Chromium, headless, with a profile made for it and removed by `Close`. Without the
// background services' flags it keeps trying to reach Google's hosts; as root it runs only
// without its sandbox. It is driven over a pipe, not a port: when this process dies, however,
// the pipe closes and Chromium ends with it.
async function LaunchChromium() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'radial-chromium-'));
  const args = [
    '--disable-gpu',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    `--user-data-dir=${profile}`,
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  let browser;
  try {
    browser = await puppeteer.launch({executablePath: kChromium, headless: true, pipe: true, args});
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

module.exports = {LaunchChromium};
