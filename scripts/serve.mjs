// A small static file server bound to the loopback address.
//   node scripts/serve.mjs <folder> [port]     (port 0: any free port)
// Prints the address as http://127.0.0.1:PORT/ on a line of its own and
// serves until stopped. Also imported by the browser tests.
// Answers GET and HEAD only, and only requests addressed to 127.0.0.1:PORT or
// localhost:PORT: a page of another name made to resolve here (DNS rebinding)
// is refused.
import { constants } from 'node:fs';
import { open as openFile } from 'node:fs/promises';
import http from 'node:http';
import path from 'node:path';
import { pipeline } from 'node:stream/promises';
import { fileURLToPath } from 'node:url';

const LOOPBACK = '127.0.0.1';
// A FIFO in the folder must not block the open; regular files ignore the flag.
const OPEN_FLAGS = constants.O_RDONLY | (constants.O_NONBLOCK ?? 0);

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.webp': 'image/webp',
  '.wav': 'audio/wav',
  '.ogg': 'audio/ogg',
  '.mp3': 'audio/mpeg',
  '.txt': 'text/plain; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
};

const METHODS = new Set(['GET', 'HEAD']);

// The Host a browser sends for this server: its name and the port it
// listens on (no port when that is 80, the default). Names are
// case-insensitive; anything else, a missing Host included, is refused.
function addressedHere(host, port) {
  if (typeof host !== 'string') return false;
  const name = host.toLowerCase();
  const names = ['127.0.0.1', 'localhost'];
  return names.some((n) => name === `${n}:${port}` || (port === 80 && name === n));
}

function plain(res, status, text, headers = {}) {
  res.writeHead(status, { 'content-type': 'text/plain; charset=utf-8', ...headers }).end(text);
}

// Passes the file's bytes on; fails (so the response is cut) if the file
// shrank after its size went out as content-length.
const exactly = (size) =>
  async function* (chunks) {
    let sent = 0;
    for await (const chunk of chunks) {
      sent += chunk.length;
      yield chunk;
    }
    if (sent !== size) throw new Error(`file shrank to ${sent} of ${size} bytes while sent`);
  };

async function respond(req, res, root, open, port) {
  // 421 Misdirected Request: this server does not answer for that name.
  if (!addressedHere(req.headers.host, port)) {
    plain(res, 421, 'misdirected request: not addressed to this server');
    return;
  }
  if (!METHODS.has(req.method)) {
    plain(res, 405, 'method not allowed', { allow: 'GET, HEAD' });
    return;
  }
  let rel;
  try {
    rel = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
  } catch {
    plain(res, 400, 'bad request');
    return;
  }
  if (rel.includes('\0')) {
    plain(res, 400, 'bad request');
    return;
  }
  if (rel.endsWith('/')) rel += 'index.html';
  const file = path.resolve(root, '.' + rel);
  if (file !== root && !file.startsWith(root + path.sep)) {
    res.writeHead(403).end();
    return;
  }
  // The handle is opened first and everything else asks it, so a file that
  // goes away after this point is still sent whole.
  let handle;
  try {
    handle = await open(file, OPEN_FLAGS);
  } catch (e) {
    if (e.code === 'EMFILE' || e.code === 'ENFILE') {
      plain(res, 503, 'busy, try again', { 'retry-after': '1', connection: 'close' });
    } else {
      plain(res, 404, 'not found');
    }
    return;
  }
  try {
    const info = await handle.stat().catch(() => null);
    if (!info || !info.isFile()) {
      plain(res, 404, 'not found');
      return;
    }
    res.writeHead(200, {
      'content-type': TYPES[path.extname(file).toLowerCase()] || 'application/octet-stream',
      'content-length': info.size,
      'cache-control': 'no-cache',
      'x-content-type-options': 'nosniff',
    });
    if (req.method === 'HEAD' || info.size === 0) {
      res.end();
      return;
    }
    // pipeline destroys both ends on a read error or a client gone away.
    const stream = handle.createReadStream({ start: 0, end: info.size - 1, autoClose: false });
    await pipeline(stream, exactly(info.size), res);
  } finally {
    await handle.close().catch(() => {});
  }
}

// Serves `folder` on the loopback address; any other host is refused.
// `open` stands in for fs/promises open (tests use it to inject faults).
export function serve(folder, { port = 0, host = LOOPBACK, open = openFile } = {}) {
  if (host !== LOOPBACK) {
    return Promise.reject(new Error(`serve() binds to ${LOOPBACK} only, not to ${host}`));
  }
  const root = path.resolve(folder);
  let listening = null;  // the port, once bound; kept for requests still open after close
  // A missing Host is refused by respond() like any other wrong one (node's
  // own check would answer 400 instead).
  const server = http.createServer({ requireHostHeader: false }, (req, res) => {
    respond(req, res, root, open, listening).catch(() => {
      if (!res.headersSent) plain(res, 500, 'server error');
      else res.destroy();
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, LOOPBACK, () => {
      server.off('error', reject);
      // e.g. accept() out of descriptors: the server keeps listening.
      server.on('error', (e) => console.error(`serve: ${e.message}`));
      const { port: actual } = server.address();
      listening = actual;
      resolve({
        url: `http://${LOOPBACK}:${actual}/`,
        close: () =>
          new Promise((done) => {
            server.close(done);
            server.closeAllConnections();
          }),
        server,
      });
    });
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const folder = process.argv[2];
  if (!folder) {
    console.error('usage: node scripts/serve.mjs <folder> [port]');
    process.exit(2);
  }
  const port = Number(process.argv[3] ?? process.env.PORT ?? 8080);
  serve(folder, { port })
    .then(({ url }) => {
      console.log(`Serving ${path.resolve(folder)} (Ctrl+C stops)`);
      console.log(url);
    })
    .catch((e) => {
      console.error(`cannot serve on port ${port}: ${e.message}`);
      process.exit(1);
    });
}
