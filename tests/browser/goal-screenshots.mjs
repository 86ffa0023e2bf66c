// Writes the goal editor, the goals list and a goal's materials at two phone
// sizes into docs/screens/. Run after building the web host:
//   node tests/browser/goal-screenshots.mjs
import { byName, docsScreen, openApp, PHONES } from './helper.mjs';
import { quiet, storedBoard, storedPlan, tracked } from './board-fixtures.mjs';


const character = (id, subject, extra = {}) => ({
  id, kind: 'character', subject, level: 1, phase: 0, targetLevel: 90, targetPhase: 6,
  talents: [1, 1, 1], targetTalents: [10, 10, 10], portrait: `character/${subject}`, skipped: [], ...extra,
});
const goals = [
  character(1, 'KaedeharaKazuha'),
  character(2, 'HuTao', { level: 80, phase: 5, talents: [6, 6, 6], targetTalents: [9, 10, 10] }),
  { id: 3, kind: 'weapon', subject: 'AmosBow', level: 1, phase: 0, targetLevel: 90, targetPhase: 6, portrait: 'weapon/AmosBow', skipped: [] },
];
const planned = {
  ...quiet,
  ...storedPlan(goals, { MarionetteCore: 12, SeaGanoderma: 80, VayudaTurquoiseSliver: 1 }),
};

async function shot(size, name, storage, run) {
  const app = await openApp(null, { viewport: size, storage, date: '2026-12-22T10:00:00', seed: 4 });
  await run(app);
  await app.frames(5);
  await app.page.waitForTimeout(300);
  await app.screenshot(docsScreen(`${name}-${size.width}.png`));
  await app.close();
}

async function openGoals(app) {
  await app.tap('AddButton');
  await app.tap('OpenGoals');
  await app.waitShown('GoalsMenu');
}

const screens = {
  'goal-editor': [quiet, async (app) => {
    await app.tap('AddButton');
    await app.tap('PlanCharacter');
    await app.waitShown('CharacterSelectionMenu');
    await app.page.locator(`${byName('CharacterSelectionFilters')} ${byName('Search')}`).fill('kaedehara');
    await app.frames(5);
    await app.tapCard('CharacterLayoutSelection', 'Kaedehara Kazuha');
    await app.waitShown('CharacterInfoMenu');
    await app.tap('SetCharacterGoal');
    await app.waitShown('GoalEditMenu');
  }],
  'goal-editor-invalid': [quiet, async (app) => {
    await screens['goal-editor'][1](app);
    await app.page.locator(`${byName('TargetPhase')} ${byName('Minus')}`).tap();
    await app.frames(2);
    await app.page.locator(`${byName('TargetTalent0')} ${byName('Plus')}`).tap();
  }],
  'goal-editor-materials': [quiet, async (app) => {
    await screens['goal-editor'][1](app);
    await app.page.locator(`${byName('ElementalBurst')} ${byName('Skip')}`).tap();
    await app.page.locator(`${byName('SkipList')} ${byName('Skip')}`).first().tap();
    await app.page.locator(byName('SkipMaterials')).scrollIntoViewIfNeeded();
  }],
  'goal-editor-discard': [planned, async (app) => {
    await openGoals(app);
    await app.page.locator(`${byName('GoalCard(Clone)')} ${byName('Edit')}`).first().tap();
    await app.waitShown('GoalEditMenu');
    await app.page.locator(`${byName('PhaseRow')} ${byName('Phase')} ${byName('Plus')}`).tap();
    await app.frames(2);
    await app.back();
  }],
  'goal-editor-duplicate': [planned, async (app) => {
    await screens['goal-editor'][1](app);
  }],
  'goal-editor-refused': [quiet, async (app) => {
    await screens['goal-editor'][1](app);
    const level = app.page.locator(`${byName('LevelRow')} ${byName('Level')} ${byName('Input')}`);
    await level.fill('95');
    await level.press('Enter');
  }],
  'board-clear-goals': [planned, async (app) => {
    await app.tap('edit');
  }],
  'board-clear-both': [{ ...planned, ...storedBoard([tracked('MarionetteCore', { have: 2, need: 46 })], {}), nbPanelCreatedKey: 'i:3' },
    async (app) => {
      await app.tap('edit');
    }],
  'goal-info': [quiet, async (app) => {
    await app.tap('AddButton');
    await app.tap('PlanCharacter');
    await app.waitShown('CharacterSelectionMenu');
    await app.tapCard('CharacterLayoutSelection', 'Amber');
    await app.waitShown('CharacterInfoMenu');
  }],
  'owned-sheet': [quiet, async (app) => {
    await screens['goal-info'][1](app);
    await app.tap('OwnedCharacter');
    await app.waitShown('OwnedSheet');
  }],
  'goal-list': [planned, openGoals],
  'goal-list-empty': [quiet, openGoals],
  'goal-undo': [planned, async (app) => {
    await openGoals(app);
    await app.page.locator(`${byName('GoalCard(Clone)')} ${byName('Remove')}`).nth(1).tap();
    await app.frames(2);
    await app.page.locator(`${byName('RemoveGoalConfirm')} ${byName('Confirm')}`).tap();
  }],
  'goal-confirm': [planned, async (app) => {
    await openGoals(app);
    await app.page.locator(`${byName('GoalCard(Clone)')} ${byName('Remove')}`).nth(1).tap();
  }],
  'goal-detail': [planned, async (app) => {
    await openGoals(app);
    await app.page.locator(`${byName('GoalCard(Clone)')} ${byName('Open')}`).first().tap();
    await app.waitShown('GoalDetail');
  }],
};

const only = process.argv.slice(2);  // names to take again; none: every screen
for (const size of PHONES)
  for (const [name, [storage, run]] of Object.entries(screens)) if (!only.length || only.includes(name)) await shot(size, name, storage, run);
process.exit(0);
