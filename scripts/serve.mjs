// A small static file server bound to the loopback address.
//   node scripts/serve.mjs <folder> [port]     (port 0: any free port)
// Prints the address as http://127.0.0.1:PORT/ on a line of its own and
// serves until stopped. Also imported by the browser tests.
// Answers GET and HEAD only, and only requests addressed to 127.0.0.1:PORT or
// localhost:PORT: a page of another name made to resolve here (DNS rebinding)
// is refused. A file with a brotli (FILE.br) or gzip (FILE.gz) copy beside it,
// no older than it (the web build writes them), is sent as that copy when the
// request's Accept-Encoding allows it, brotli first, with the file's own type.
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

// The copies beside a file, best first: [suffix, Content-Encoding].
const ENCODED = [['.br', 'br'], ['.gz', 'gzip']];

// The codings an Accept-Encoding header allows (q above 0), e.g.
// "gzip, deflate, br" or "br;q=0, *"; a coding left unnamed takes the q of "*".
function accepted(header) {
  const q = new Map();
  for (const part of String(header ?? '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    if (!name) continue;
    const qParam = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    const value = qParam ? Number(qParam.slice(2)) : 1;
    q.set(name, Number.isFinite(value) ? value : 0);
  }
  return (coding) => (q.has(coding) ? q.get(coding) : q.get('*') ?? 0) > 0;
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
  let copy = null;  // the compressed copy sent instead, if any
  try {
    let info = await handle.stat().catch(() => null);
    if (!info || !info.isFile()) {
      plain(res, 404, 'not found');
      return;
    }
    const headers = {
      'content-type': TYPES[path.extname(file).toLowerCase()] || 'application/octet-stream',
      'cache-control': 'no-cache',
      'x-content-type-options': 'nosniff',
    };
    const encodings = await copiesOf(file, info, open);
    if (encodings.length) {
      headers.vary = 'Accept-Encoding';
      const allows = accepted(req.headers['accept-encoding']);
      const chosen = encodings.find((e) => allows(e.coding));
      if (chosen) {
        copy = chosen;
        info = chosen.info;
        headers['content-encoding'] = chosen.coding;
      }
      for (const e of encodings) if (e !== copy) await e.handle.close().catch(() => {});
    }
    headers['content-length'] = info.size;
    res.writeHead(200, headers);
    if (req.method === 'HEAD' || info.size === 0) {
      res.end();
      return;
    }
    // pipeline destroys both ends on a read error or a client gone away.
    const stream = (copy ? copy.handle : handle).createReadStream({ start: 0, end: info.size - 1, autoClose: false });
    await pipeline(stream, exactly(info.size), res);
  } finally {
    await handle.close().catch(() => {});
    if (copy) await copy.handle.close().catch(() => {});
  }
}

// The compressed copies of `file` (a regular file of the site, `info` its
// stat) that can be sent for it: regular files no older than it, each opened.
async function copiesOf(file, info, open) {
  const found = [];
  for (const [suffix, coding] of ENCODED) {
    let handle;
    try {
      handle = await open(file + suffix, OPEN_FLAGS);
    } catch {
      continue;
    }
    const copyInfo = await handle.stat().catch(() => null);
    if (copyInfo && copyInfo.isFile() && copyInfo.mtimeMs >= info.mtimeMs) found.push({ coding, handle, info: copyInfo });
    else await handle.close().catch(() => {});
  }
  return found;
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
