// The development file server (scripts/serve.mjs) without a browser: paths,
// types, HEAD, compressed copies by Accept-Encoding, files that vanish or fail
// while read, running out of descriptors, clients that leave mid-download, the
// loopback binding, and the methods and Host headers it answers.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { appendFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, truncateSync, unlinkSync, utimesSync, writeFileSync } from 'node:fs';
import { open as openFile } from 'node:fs/promises';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { serve } from '../../scripts/serve.mjs';

let tmp;
let root;
const BIG = 16 * 1024 * 1024;  // well past what the socket buffers hold
const LIMIT = { timeout: 20_000 };  // a fault that hangs fails instead

before(() => {
  tmp = mkdtempSync(path.join(os.tmpdir(), 'fp-serve-'));
  root = path.join(tmp, 'site');
  mkdirSync(path.join(root, 'sub'), { recursive: true });
  mkdirSync(path.join(root, 'no-index'));
  mkdirSync(path.join(tmp, 'site-evil'));
  writeFileSync(path.join(root, 'index.html'), '<!doctype html><title>home</title>');
  writeFileSync(path.join(root, 'sub', 'index.html'), '<p>sub</p>');
  writeFileSync(path.join(root, 'app.js'), 'export const x = 1;\n');
  writeFileSync(path.join(root, 'core.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]));
  writeFileSync(path.join(root, 'Pic.PNG'), Buffer.from([0x89, 0x50, 0x4e, 0x47, 0xff, 0x00]));
  writeFileSync(path.join(root, 'blob.bin'), Buffer.from([1, 2, 3]));
  writeFileSync(path.join(root, 'empty.txt'), '');
  writeFileSync(path.join(root, 'big.data'), Buffer.alloc(BIG, 7));
  // Files with the copies the web build writes beside them; stale.js's are older than it.
  mkdirSync(path.join(root, 'enc'));
  const js = Buffer.from('export const words = "' + 'farm '.repeat(400) + '";\n');
  const wasm = Buffer.concat([Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]), Buffer.alloc(4000, 3)]);
  for (const [name, bytes] of [['app.js', js], ['core.wasm', wasm], ['stale.js', js]]) {
    const file = path.join(root, 'enc', name);
    writeFileSync(file, bytes);
    writeFileSync(file + '.br', zlib.brotliCompressSync(bytes));
    writeFileSync(file + '.gz', zlib.gzipSync(bytes));
  }
  const old = new Date(Date.now() - 3600_000);
  for (const ext of ['.br', '.gz']) utimesSync(path.join(root, 'enc', 'stale.js' + ext), old, old);
  writeFileSync(path.join(root, 'enc', 'orphan.js.br'), zlib.brotliCompressSync(js));
  writeFileSync(path.join(tmp, 'secret.txt'), 'SECRET');
  writeFileSync(path.join(tmp, 'secret.txt.br'), zlib.brotliCompressSync('SECRET'));
  writeFileSync(path.join(tmp, 'secret.txt.gz'), zlib.gzipSync('SECRET'));
  writeFileSync(path.join(tmp, 'site-evil', 'x.txt'), 'SECRET');
});

after(() => rmSync(tmp, { recursive: true, force: true }));

// A server on `root` that closes itself after the test.
async function server(t, options = {}) {
  const s = await serve(root, options);
  t.after(() => s.close());
  return s;
}

// One request with the path sent byte for byte; resolves with what arrived,
// also when the response was cut (complete false) or never came (status null).
// `hostHeader` replaces the Host sent (null: none at all).
function request(s, rawPath, { method = 'GET', agent = false, onResponse, hostHeader, body, headers = {} } = {}) {
  const { port } = s.server.address();
  const addressed = hostHeader === undefined ? {} : { setHost: false, headers: hostHeader === null ? {} : { host: hostHeader } };
  return new Promise((resolve) => {
    const req = http.request({ host: '127.0.0.1', port, path: rawPath, method, agent, ...addressed, headers: { ...headers, ...addressed.headers } }, (res) => {
      const chunks = [];
      let error = null;
      res.on('data', (c) => chunks.push(c));
      res.on('error', (e) => (error = e));
      res.on('close', () =>
        resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks), complete: res.complete, error }),
      );
      onResponse?.(res, req);
    });
    req.on('error', (error) =>
      resolve({ status: null, headers: {}, body: Buffer.alloc(0), complete: false, error }),
    );
    req.end(body);
  });
}

async function until(what, check, ms = 5000) {
  const end = Date.now() + ms;
  while (!(await check())) {
    if (Date.now() > end) assert.fail(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 10));
  }
}

const connections = (s) => new Promise((r, j) => s.server.getConnections((e, n) => (e ? j(e) : r(n))));

// An `open` that records the handles it gives out; `hook(handle, file)` may change them.
function tracking(hook = () => {}) {
  const handles = [];
  const open = async (file, flags) => {
    const h = await openFile(file, flags);
    handles.push(h);
    await hook(h, file);
    return h;
  };
  return { open, handles, allClosed: () => handles.length > 0 && handles.every((h) => h.fd === -1) };
}

test('files are sent whole with the type of their extension', LIMIT, async (t) => {
  const s = await server(t);
  const cases = [
    ['/', 'index.html', 'text/html; charset=utf-8'],
    ['/index.html', 'index.html', 'text/html; charset=utf-8'],
    ['/sub/', 'sub/index.html', 'text/html; charset=utf-8'],
    ['/app.js?v=2', 'app.js', 'text/javascript; charset=utf-8'],
    ['/core.wasm', 'core.wasm', 'application/wasm'],
    ['/Pic.PNG', 'Pic.PNG', 'image/png'],
    ['/blob.bin', 'blob.bin', 'application/octet-stream'],
    ['/empty.txt', 'empty.txt', 'text/plain; charset=utf-8'],
    ['/big.data', 'big.data', 'application/octet-stream'],
  ];
  for (const [url, file, type] of cases) {
    const want = readFileSync(path.join(root, file));
    const r = await request(s, url);
    assert.equal(r.status, 200, url);
    assert.equal(r.headers['content-type'], type, url);
    assert.equal(r.headers['content-length'], String(want.length), url);
    assert.equal(r.headers['x-content-type-options'], 'nosniff', url);
    assert.ok(r.complete, url);
    assert.ok(r.body.equals(want), `${url} sends the file's bytes`);
  }
});

// The body as the browser reads it, by the response's Content-Encoding.
function decoded(r) {
  const coding = r.headers['content-encoding'];
  if (coding === 'br') return zlib.brotliDecompressSync(r.body);
  if (coding === 'gzip') return zlib.gunzipSync(r.body);
  assert.equal(coding, undefined, 'no other coding is sent');
  return r.body;
}

test('a compressed copy is sent by Accept-Encoding, brotli first, with the file\'s type', LIMIT, async (t) => {
  const { open, allClosed } = tracking();
  const s = await server(t, { open });
  const cases = [
    ['gzip, deflate, br, zstd', 'br'],  // what Chromium sends
    ['gzip, deflate', 'gzip'],
    [undefined, undefined],
    ['identity', undefined],
    ['br;q=0, gzip;q=0.5', 'gzip'],
    ['BR', 'br'],
    ['*', 'br'],
    ['*;q=0, gzip', 'gzip'],
    ['br;q=0, gzip;q=0', undefined],
    ['deflate', undefined],
  ];
  for (const [file, type] of [['app.js', 'text/javascript; charset=utf-8'], ['core.wasm', 'application/wasm']]) {
    const want = readFileSync(path.join(root, 'enc', file));
    for (const [accept, coding] of cases) {
      const what = `${file}, Accept-Encoding ${accept}`;
      const headers = accept === undefined ? {} : { 'accept-encoding': accept };
      const r = await request(s, `/enc/${file}`, { headers });
      assert.equal(r.status, 200, what);
      assert.equal(r.headers['content-encoding'], coding, what);
      assert.equal(r.headers['content-type'], type, what);
      assert.equal(r.headers.vary, 'Accept-Encoding', what);
      assert.equal(r.headers['content-length'], String(r.body.length), what);
      assert.ok(decoded(r).equals(want), `${what}: the body decodes to the file`);
      if (coding) assert.ok(r.body.length < want.length, `${what}: the copy is sent, not the file`);

      const head = await request(s, `/enc/${file}`, { method: 'HEAD', headers });
      assert.equal(head.headers['content-encoding'], coding, `HEAD ${what}`);
      assert.equal(head.headers['content-length'], r.headers['content-length'], `HEAD ${what}`);
      assert.equal(head.body.length, 0, `HEAD ${what}`);
    }
  }
  // A file without copies: as it is, nothing varies.
  const r = await request(s, '/app.js', { headers: { 'accept-encoding': 'gzip, br' } });
  assert.equal(r.headers['content-encoding'], undefined);
  assert.equal(r.headers.vary, undefined);
  assert.ok(r.body.equals(readFileSync(path.join(root, 'app.js'))));
  await until('every handle closed', () => allClosed());
});

test('copies older than their file, copies without one and paths out of the folder are never sent', LIMIT, async (t) => {
  const s = await server(t);
  const accept = { 'accept-encoding': 'gzip, deflate, br' };
  const stale = await request(s, '/enc/stale.js', { headers: accept });
  assert.equal(stale.headers['content-encoding'], undefined, 'a stale copy is passed over');
  assert.ok(stale.body.equals(readFileSync(path.join(root, 'enc', 'stale.js'))));
  assert.equal((await request(s, '/enc/orphan.js', { headers: accept })).status, 404);
  for (const url of ['/..%2fsecret.txt', '/%2e%2e%2fsecret.txt', '/sub/..%2f..%2fsecret.txt', '/..%2fsecret.txt.br']) {
    const r = await request(s, url, { headers: accept });
    assert.equal(r.status, 403, url);
    assert.equal(r.headers['content-encoding'], undefined, url);
    assert.equal(r.body.length, 0, url);
  }
});

test('HEAD gives the headers of GET and no body', LIMIT, async (t) => {
  const s = await server(t);
  for (const file of ['app.js', 'big.data', 'empty.txt']) {
    const r = await request(s, `/${file}`, { method: 'HEAD' });
    assert.equal(r.status, 200, file);
    assert.equal(r.headers['content-length'], String(readFileSync(path.join(root, file)).length), file);
    assert.equal(r.body.length, 0, file);
  }
});

test('malformed escapes are 400, paths out of the folder 403, missing files 404', LIMIT, async (t) => {
  const s = await server(t);
  const cases = [
    [400, '/%E0%A4%A'],
    [400, '/%zz'],
    [400, '/%'],
    [400, '/app.js%2'],
    [400, '/%C0%AF'],  // overlong "/"
    [400, '/%ED%A0%80'],  // lone surrogate
    [400, '/app.js%00'],
    [403, '/..%2fsecret.txt'],
    [403, '/..%2Fsecret.txt'],
    [403, '/%2e%2e%2fsecret.txt'],
    [403, '/sub/..%2f..%2fsecret.txt'],
    [403, '/..%2fsite-evil/x.txt'],  // a sibling folder sharing the name's start
    [403, '/%2e%2e%2f%2e%2e%2f%2e%2e%2fetc%2fpasswd'],
    [404, '/missing.js'],
    [404, '/sub'],  // a folder
    [404, '/no-index/'],
    [404, '/nowhere/index.html'],
    [404, '/../secret.txt'],  // dot segments resolve inside the folder
  ];
  for (const [status, url] of cases) {
    const r = await request(s, url);
    assert.equal(r.status, status, url);
    assert.ok(!r.body.includes('SECRET'), `${url} leaks nothing`);
  }
  assert.equal((await request(s, '/app.js')).status, 200, 'the server still serves');
});

test('a file that goes away or grows around its open', LIMIT, async (t) => {
  // Removed before the open: 404. Removed once open: still sent whole.
  const early = await server(t, {
    open: async (file, flags) => {
      unlinkSync(file);
      return openFile(file, flags);
    },
  });
  writeFileSync(path.join(root, 'gone.js'), 'gone');
  const r = await request(early, '/gone.js');
  assert.equal(r.status, 404);

  const opened = tracking((h, file) => unlinkSync(file));
  const late = await server(t, { open: opened.open });
  writeFileSync(path.join(root, 'gone.js'), 'still here');
  const r2 = await request(late, '/gone.js');
  assert.equal(r2.status, 200);
  assert.equal(r2.body.toString(), 'still here');
  await until('the handle to close', opened.allClosed);

  // Grown once its size was taken: the bytes of that size, and the
  // connection stays usable.
  const grown = tracking((h, file) => {
    const stat = h.stat.bind(h);
    h.stat = async (...a) => {
      const info = await stat(...a);
      appendFileSync(file, ' and more');
      return info;
    };
  });
  const growing = await server(t, { open: grown.open });
  writeFileSync(path.join(root, 'growing.txt'), 'first');
  const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
  t.after(() => agent.destroy());
  const r3 = await request(growing, '/growing.txt', { agent });
  assert.equal(r3.body.toString(), 'first');
  assert.ok(r3.complete);
  const r4 = await request(growing, '/app.js', { agent });
  assert.equal(r4.status, 200, 'the next response on the same connection');
});

test('open failures: out of descriptors is 503 with retry-after, others 404, then serving goes on', LIMIT, async (t) => {
  const cases = [
    ['EMFILE', 503],
    ['ENFILE', 503],
    ['EACCES', 404],
    ['ENOENT', 404],
    ['EIO', 404],
  ];
  for (const [code, status] of cases) {
    let fail = true;
    const s = await server(t, {
      open: async (file, flags) => {
        if (fail) {
          fail = false;
          throw Object.assign(new Error(`${code}: injected`), { code });
        }
        return openFile(file, flags);
      },
    });
    const r = await request(s, '/app.js');
    assert.equal(r.status, status, code);
    if (status === 503) {
      assert.ok(Number(r.headers['retry-after']) > 0, `${code} says when to retry`);
      assert.ok(r.body.length > 0, `${code} says why`);
    }
    const next = await request(s, '/app.js');
    assert.equal(next.status, 200, `after ${code}`);
    assert.equal(next.body.toString(), readFileSync(path.join(root, 'app.js'), 'utf8'), `after ${code}`);
  }
});

test('an accept failure on the listening socket is reported, not fatal', LIMIT, async (t) => {
  const s = await server(t);
  const report = t.mock.method(console, 'error', () => {});
  s.server.emit('error', Object.assign(new Error('accept EMFILE'), { code: 'EMFILE', syscall: 'accept' }));
  assert.equal(report.mock.callCount(), 1);
  assert.match(report.mock.calls[0].arguments[0], /EMFILE/);
  assert.equal((await request(s, '/app.js')).status, 200);
});

test('a file failing or shrinking while sent cuts the response and closes the handle', LIMIT, async (t) => {
  const failReads = (h) => {
    const read = h.read.bind(h);
    let reads = 0;
    h.read = (...a) => (++reads > 1 ? Promise.reject(Object.assign(new Error('EIO: injected'), { code: 'EIO' })) : read(...a));
  };
  const shrinkAfterStat = (h, file) => {
    const stat = h.stat.bind(h);
    h.stat = async (...a) => {
      const info = await stat(...a);
      truncateSync(file, 1000);
      return info;
    };
  };
  for (const [what, hook] of [['a read error', failReads], ['a shrinking file', shrinkAfterStat]]) {
    writeFileSync(path.join(root, 'fragile.data'), Buffer.alloc(1024 * 1024, 3));
    const opened = tracking((h, file) => path.basename(file) === 'fragile.data' && hook(h, file));
    const s = await server(t, { open: opened.open });
    const finished = [];
    s.server.on('request', (req, res) => res.on('close', () => finished.push(res.writableFinished)));
    const r = await request(s, '/fragile.data');
    // Cut after its headers went out, or before they left the socket.
    assert.ok(r.status === 200 || r.status === null, `${what}: ${r.status}`);
    assert.equal(r.complete, false, `${what}: the response is cut, not ended as if whole`);
    assert.ok(r.error, `${what}: the client sees the response fail`);
    assert.ok(r.body.length < 1024 * 1024, what);
    assert.deepEqual(finished, [false], `${what}: the server cut the response instead of ending it`);
    await until(`${what}: the handle to close`, opened.allClosed);
    await until(`${what}: the socket to close`, async () => (await connections(s)) === 0);
    assert.equal((await request(s, '/app.js')).status, 200, `${what}: the server still serves`);
  }
});

test('a client leaving mid-download leaves no handle or socket open', LIMIT, async (t) => {
  const opened = tracking();
  const s = await server(t, { open: opened.open });
  for (let i = 0; i < 3; i++) {
    const r = await request(s, '/big.data', {
      onResponse: (res, req) => res.once('data', () => req.destroy()),
    });
    assert.equal(r.status, 200);
    assert.ok(r.body.length < BIG, 'the download was left early');
  }
  assert.equal(opened.handles.length, 3);
  await until('the handles to close', opened.allClosed);
  await until('the sockets to close', async () => (await connections(s)) === 0);
  assert.equal((await request(s, '/app.js')).status, 200);
});

test('the server listens on the loopback address only', LIMIT, async (t) => {
  const s = await server(t);
  assert.equal(s.server.address().address, '127.0.0.1');
  assert.equal(s.url, `http://127.0.0.1:${s.server.address().port}/`);
  const explicit = await server(t, { host: '127.0.0.1' });
  assert.equal(explicit.server.address().address, '127.0.0.1');
  for (const host of ['0.0.0.0', '::', 'localhost', '192.168.1.20', '']) {
    const started = serve(root, { host }).then(async (wrong) => (await wrong.close(), wrong));
    await assert.rejects(started, /binds to 127\.0\.0\.1 only/, `host ${JSON.stringify(host)}`);
  }
});

test('only GET and HEAD are answered; other methods get 405 with Allow and never the file', LIMIT, async (t) => {
  const s = await server(t);
  const file = readFileSync(path.join(root, 'app.js'));
  // One keep-alive connection: a refused request's body must not spoil the next.
  const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
  t.after(() => agent.destroy());
  const cases = [
    ['GET', 200, file],
    ['HEAD', 200, Buffer.alloc(0)],
    ['POST', 405],
    ['PUT', 405],
    ['DELETE', 405],
    ['OPTIONS', 405],
    ['TRACE', 405],
    ['PATCH', 405],
  ];
  for (const [method, status, want] of cases) {
    const body = ['POST', 'PUT', 'PATCH'].includes(method) ? 'x=1' : undefined;
    for (const url of ['/app.js', '/']) {
      const r = await request(s, url, { method, agent, body });
      assert.equal(r.status, status, `${method} ${url}`);
      if (status === 200) {
        if (url === '/app.js') assert.ok(r.body.equals(want), `${method} ${url}`);
        continue;
      }
      assert.equal(r.headers.allow, 'GET, HEAD', `${method} ${url}`);
      assert.equal(r.headers['content-type'], 'text/plain; charset=utf-8', `${method} ${url}`);
      assert.ok(r.body.length > 0, `${method} ${url} says why`);
      assert.ok(!r.body.includes('export const') && !r.body.includes('<title>'), `${method} ${url} sends no file`);
    }
  }
  const after = await request(s, '/app.js', { agent });
  assert.ok(after.body.equals(file), 'the connection still serves');
});

test('only a Host naming this server and its port is answered; others get 421 and never the file', LIMIT, async (t) => {
  const s = await server(t);  // port 0: the port it got is the one to name
  const { port } = s.server.address();
  const other = port === 65535 ? port - 1 : port + 1;
  const file = readFileSync(path.join(root, 'app.js'));
  for (const host of [`127.0.0.1:${port}`, `localhost:${port}`, `LocalHost:${port}`]) {
    for (const method of ['GET', 'HEAD']) {
      const r = await request(s, '/app.js', { method, hostHeader: host });
      assert.equal(r.status, 200, `${method} with Host ${host}`);
      assert.equal(r.headers['content-length'], String(file.length), `${method} with Host ${host}`);
      if (method === 'GET') assert.ok(r.body.equals(file), `Host ${host}`);
    }
  }
  const refused = [
    null,  // no Host at all
    '',
    'evil.example',
    `evil.example:${port}`,
    `127.0.0.1.evil.example:${port}`,
    `localhost.evil.example:${port}`,
    `evil.example:${port}.127.0.0.1`,
    `127.0.0.1:${other}`,
    `localhost:${other}`,
    '127.0.0.1',  // the default port, not this one
    'localhost',
    `127.0.0.1:${port}0`,
    `127.0.0.2:${port}`,
    `0.0.0.0:${port}`,
    `[::1]:${port}`,
    `2130706433:${port}`,  // 127.0.0.1 as one number, never sent by a browser
  ];
  for (const host of refused) {
    for (const [method, url] of [['GET', '/app.js'], ['GET', '/'], ['POST', '/app.js']]) {
      const what = `${method} ${url} with Host ${JSON.stringify(host)}`;
      const r = await request(s, url, { method, hostHeader: host });
      assert.equal(r.status, 421, what);
      assert.equal(r.headers['content-type'], 'text/plain; charset=utf-8', what);
      assert.ok(r.body.length > 0, `${what} says why`);
      assert.ok(!r.body.includes('export const') && !r.body.includes('<title>'), `${what} sends no file`);
    }
  }
});
