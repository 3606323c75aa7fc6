// The page's file server for the browser driver and the page's figures: a tiny static file
// server on the loopback address, as any would serve the page, with the switches the tests
// need: the network cut off, a network that connects and never answers, a file withheld or
// another in its place, the folder served changed (a new build put on the server), and ordinary
// caching headers in place of `no-store`.
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const path = require('path');

const kContentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

// Serves the files of `folder` on 127.0.0.1 at a port the system picks: no compression, and
// nothing cached (`Cache-Control: no-store`) unless `caching` is 'ordinary': then a file comes
// as a plain static server sends it, with its Last-Modified and an ETag and no Cache-Control,
// which lets a browser keep it for a while by its own rule of thumb, and answers a request that
// names the copy it has with 304. Also takes what the page posts to /upload (a capture of its
// canvas: a megabyte or more, which travels far faster this way than as the result of a script
// the page runs). `head`, when given, goes first into the <head> of every HTML page served.
// Resolves to a Server (below).
function Serve(folder, {head = '', caching = 'none'} = {}) {
  let root = path.resolve(folder);
  let upload = null;
  let offline = false;
  let silent = false;
  const held = new Set();  // the requests a silent server holds open, unanswered
  const replaced = new Map();  // a file's name in the folder: the file served for it, or null
  const sockets = new Set();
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
    if (silent) {
      held.add(response);
      response.on('close', () => held.delete(response));
      return;
    }
    let name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    const replacement = replaced.get(path.relative(root, file));
    if (replacement === null) {
      response.writeHead(404).end();
      return;
    }
    fs.readFile(replacement || file, (error, data) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      if (head && path.extname(file) === '.html') {
        data = Buffer.from(data.toString('utf8').replace(/<head>/i, match => match + head));
      }
      const headers = {
        'Content-Type': kContentTypes[path.extname(file)] || 'application/octet-stream',
      };
      if (caching === 'ordinary') {
        const tag = '"' + crypto.createHash('sha256').update(data).digest('hex').slice(0, 16) + '"';
        headers['ETag'] = tag;
        headers['Last-Modified'] = fs.statSync(replacement || file).mtime.toUTCString();
        if (request.headers['if-none-match'] === tag) {
          response.writeHead(304, headers).end();
          return;
        }
      } else {
        headers['Cache-Control'] = 'no-store';
      }
      headers['Content-Length'] = data.length;
      response.writeHead(200, headers);
      response.end(data);
    });
  });
  // A server cut off refuses every connection and drops those it has.
  server.prependListener('connection', socket => {
    if (offline) {
      socket.destroy();
      return;
    }
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      resolve({
        server,
        origin: `http://127.0.0.1:${server.address().port}`,
        // Promises the body of the next post to /upload, as a Buffer.
        NextUpload: () => new Promise(resolve => {
          upload = resolve;
        }),
        SetOffline(state) {
          offline = state;
          if (offline) for (const socket of sockets) socket.destroy();
        },
        // A network that connects but never answers (a hotspot whose uplink is gone): every
        // request is taken and held open. Ended, the requests held are dropped.
        SetSilent(state) {
          silent = state;
          if (!silent) {
            for (const response of held) response.destroy();
            held.clear();
          }
        },
        // The file at `name` (relative to the folder) answered from now on with the file at
        // path `other`, or 404 when `other` is null.
        Replace(name, other) {
          replaced.set(path.normalize(name), other === null ? null : path.resolve(other));
        },
        // Another folder served in place of the first, from the next request on.
        SetFolder(other) {
          root = path.resolve(other);
        },
        Close() {
          for (const response of held) response.destroy();
          server.close();
          for (const socket of sockets) socket.destroy();
        },
      });
    });
  });
}

module.exports = {Serve};
