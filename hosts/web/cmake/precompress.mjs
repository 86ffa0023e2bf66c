// Writes a brotli (.br, quality 11) and a gzip (.gz, level 9) copy beside each
// text, wasm and data file of the site, for a server that sends them to
// browsers that accept them (scripts/serve.mjs). A copy that would not be
// smaller than its file is not written; copies whose file is gone, or that
// are no longer smaller, are removed.
//   node hosts/web/cmake/precompress.mjs build/web/site
import { readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const COMPRESSED = /\.(html|js|mjs|css|json|webmanifest|svg|txt|wasm|data)$/i;

const ENCODINGS = [
  ['.br', (bytes) => zlib.brotliCompressSync(bytes, {
    params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
      [zlib.constants.BROTLI_PARAM_MODE]: zlib.constants.BROTLI_MODE_GENERIC,
    },
  })],
  ['.gz', (bytes) => zlib.gzipSync(bytes, { level: zlib.constants.Z_BEST_COMPRESSION })],
];

function* walk(dir) {
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) yield* walk(full);
    else if (entry.isFile()) yield full;
  }
}

function precompress(site) {
  for (const file of walk(site)) {
    const suffix = ENCODINGS.find(([s]) => file.endsWith(s));
    if (suffix) {
      // A copy of a file that is gone (or no longer compressed) goes too.
      const plain = file.slice(0, -suffix[0].length);
      if (!COMPRESSED.test(plain) || !statSync(plain, { throwIfNoEntry: false })?.isFile()) rmSync(file);
      continue;
    }
    if (!COMPRESSED.test(file)) continue;
    const bytes = readFileSync(file);
    for (const [ext, compress] of ENCODINGS) {
      const packed = compress(bytes);
      if (packed.length < bytes.length) {
        writeFileSync(file + ext, packed);
      } else {
        rmSync(file + ext, { force: true });
      }
    }
  }
}

const site = process.argv[2];
if (!site) {
  console.error('usage: node precompress.mjs <site folder>');
  process.exit(2);
}
precompress(site);
