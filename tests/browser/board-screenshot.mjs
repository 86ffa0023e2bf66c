// Renders the board with several tracked materials on a phone and writes
// docs/board.png. Run after building the web host:
//   node tests/browser/board-screenshot.mjs
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { openApp } from './helper.mjs';
import { storedBoard, tracked } from './board-fixtures.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const out = path.resolve(here, '../../docs/board.png');

const app = await openApp(null, {
  date: '2021-01-20T09:30:00',  // a Wednesday
  storage: storedBoard([
    tracked('TeachingsOfBallad', { have: 6, need: 9, portrait: 'character/Venti' }),
    tracked('HurricaneSeed', { have: 2, need: 46, portrait: 'character/Venti' }),
    tracked('VayudaTurquoiseFragment', { have: 9, need: 9, portrait: 'character/Venti' }),
    tracked('Cecilia', { have: 31, need: 168, portrait: 'character/Venti' }),
    tracked('SlimeSecretions', { have: 12, need: 30, portrait: 'character/Venti' }),
    tracked('GuideToFreedom', { have: 0, need: 21, portrait: 'character/Diona' }),
  ]),
});
await app.frames(5);
await app.screenshot(out);
await app.close();
console.log(`wrote ${out}`);
process.exit(0);
