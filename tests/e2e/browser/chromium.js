// What the browser driver and the page's figures share: a tiny static file server for the
// page on the loopback address, and Debian's Chromium started headless through puppeteer-core
// with a fresh profile of its own.
'use strict';

const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const kChromium = '/usr/bin/chromium';

const kContentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

// Serves the files of `folder` on 127.0.0.1 at a port the system picks, as any static file
// server would: no compression, nothing cached. Also takes what the page posts to /upload
// (a capture of its canvas: a megabyte or more, which travels far faster this way than as
// the result of a script the page runs). `head`, when given, goes first into the <head> of
// every HTML page served. Resolves to {server, origin, NextUpload}, where NextUpload() promises
// the body of the next post, as a Buffer.
function Serve(folder, {head = ''} = {}) {
  const root = path.resolve(folder);
  let upload = null;
  const NextUpload = () => new Promise(resolve => {
    upload = resolve;
  });
  const server = http.createServer((request, response) => {
    if (request.method === 'POST' && request.url === '/upload') {
      const chunks = [];
      request.on('data', chunk => chunks.push(chunk));
      request.on('end', () => {
        response.writeHead(204).end();
        if (upload) upload(Buffer.concat(chunks));
        upload = null;
      });
      return;
    }
    let name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      if (head && path.extname(file) === '.html') {
        data = Buffer.from(data.toString('utf8').replace(/<head>/i, match => match + head));
      }
      response.writeHead(200, {
        'Content-Type': kContentTypes[path.extname(file)] || 'application/octet-stream',
        'Content-Length': data.length,
        'Cache-Control': 'no-store',
      });
      response.end(data);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      resolve({server, origin: `http://127.0.0.1:${server.address().port}`, NextUpload});
    });
  });
}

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

module.exports = {Serve, LaunchChromium};
