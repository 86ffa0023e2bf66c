// Writes the board, the welcome, the add hub, the catalogues, a character's
// and a weapon's materials, the material view and About at two phone sizes
// into docs/screens/. Run after building the web host:
//   node tests/browser/catalogue-screenshots.mjs
import { byName, docsScreen, openApp, PHONES } from './helper.mjs';
import { quiet, storedBoard, tracked } from './board-fixtures.mjs';

// Four tiers of one gem and a new character's materials: the names must tell them apart.
const board = storedBoard(
  [
    tracked('VayudaTurquoiseSliver', { have: 1, need: 1, portrait: 'character/KaedeharaKazuha' }),
    tracked('VayudaTurquoiseFragment', { have: 4, need: 9, portrait: 'character/KaedeharaKazuha' }),
    tracked('VayudaTurquoiseChunk', { have: 2, need: 9, portrait: 'character/KaedeharaKazuha' }),
    tracked('VayudaTurquoiseGemstone', { have: 0, need: 6, portrait: 'character/KaedeharaKazuha' }),
    tracked('MarionetteCore', { have: 12, need: 46, portrait: 'character/KaedeharaKazuha' }),
    tracked('PhilosophiesOfDiligence', { have: 3, need: 38, portrait: 'character/KaedeharaKazuha' }),
    tracked('SeaGanoderma', { have: 80, need: 168, portrait: 'character/KaedeharaKazuha' }),
  ],
  quiet,
);

async function shot(size, name, steps) {
  const app = await openApp(null, { viewport: size, storage: steps.storage ?? quiet, date: '2026-12-22T10:00:00', seed: 4 });
  await steps.run(app);
  await app.frames(5);
  await app.page.waitForTimeout(300);
  await app.screenshot(docsScreen(`${name}-${size.width}.png`));
  await app.close();
}

async function open(app, choice, menu) {
  await app.tap('AddButton');
  await app.tap(choice);
  await app.waitShown(menu);
  await app.frames(20);
}

const screens = {
  board: { storage: board, run: async () => {} },
  characters: {
    run: async (app) => {
      await open(app, 'PlanCharacter', 'CharacterSelectionMenu');
      await app.page.locator(`${byName('CharacterSelectionFilters')} ${byName('Element')}`).selectOption({ label: 'Anemo' });
    },
  },
  'characters-search': {
    run: async (app) => {
      await open(app, 'PlanCharacter', 'CharacterSelectionMenu');
      await app.page.locator(`${byName('CharacterSelectionFilters')} ${byName('Search')}`).fill('kaedehara');
    },
  },
  weapons: {
    run: async (app) => {
      await open(app, 'PlanWeapon', 'WeaponSelectionMenu');
      await app.page.locator(`${byName('WeaponFilters')} ${byName('Stars')}`).selectOption({ label: '5\u2605' });
    },
  },
  materials: {
    run: async (app) => {
      await open(app, 'PickMaterials', 'MaterialMenu');
      await app.page.locator(`${byName('MaterialFilters')} ${byName('Kind')}`).selectOption({ label: 'Gems' });
    },
  },
  welcome: { storage: {}, run: async (app) => app.waitShown('UpdateNotice') },
  hub: {
    run: async (app) => {
      await app.tap('AddButton');
      await app.waitShown('SelectionMenu');
    },
  },
  'character-info': {
    run: async (app) => {
      await open(app, 'PlanCharacter', 'CharacterSelectionMenu');
      await app.tapCard('CharacterLayoutSelection', 'Kaedehara Kazuha');
      await app.waitShown('CharacterInfoMenu');
      await app.tapCard('MaterialToAscendCharacterLayout', 'Marionette Core');
    },
  },
  'weapon-info': {
    run: async (app) => {
      await open(app, 'PlanWeapon', 'WeaponSelectionMenu');
      await app.tapCard('WeaponLayout', 'Amos\' Bow');
      await app.waitShown('WeaponInfoMenu');
    },
  },
  'material-view': {
    storage: board,
    run: async (app) => {
      await app.page.locator(`${byName('VerticalLayout')} > .fp-chunk > ${byName('panel(Clone)')}`).filter({ hasText: 'Marionette Core' }).locator(byName('Open')).tap();
      await app.waitShown('PanelEditMenu');
      const monster = app.page.locator(`${byName('PanelEditMenu')} ${byName('MonsterSprite(Clone)')}`).first();
      await monster.tap();
      await app.frames(2);
      await app.page.locator(`${byName('PanelEditMenu')} ${byName('MonsterDetail')}`).scrollIntoViewIfNeeded();
    },
  },
  about: {
    run: async (app) => {
      await app.tap('DisclaimerButton');
      await app.waitShown('DisclaimerMenu');
    },
  },
  'no-match': {
    run: async (app) => {
      await open(app, 'PickMaterials', 'MaterialMenu');
      await app.page.locator(`${byName('MaterialFilters')} ${byName('Search')}`).fill('dragon scale');
    },
  },
};

for (const size of PHONES)
  for (const [name, steps] of Object.entries(screens)) {
    await shot(size, name, steps);
    console.log(`wrote ${docsScreen(`${name}-${size.width}.png`)}`);
  }
process.exit(0);
