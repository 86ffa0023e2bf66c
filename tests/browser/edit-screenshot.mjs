// Renders the edit screen of a tracked material on a phone and writes
// docs/edit.png. Run after building the web host:
//   node tests/browser/edit-screenshot.mjs
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { openApp } from './helper.mjs';
import { storedBoard, tracked } from './board-fixtures.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const out = path.resolve(here, '../../docs/edit.png');

const app = await openApp(null, {
  date: '2021-01-20T09:30:00',
  storage: storedBoard([tracked('SlimeSecretions', { have: 12, need: 30, portrait: 'character/Venti' })]),
});
await app.page.locator('[data-name="panel(Clone)"] [data-name="Open"]').first().tap();
await app.frames(5);
await app.screenshot(out);
await app.close();
console.log(`wrote ${out}`);
process.exit(0);
