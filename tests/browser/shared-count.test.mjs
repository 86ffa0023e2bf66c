// One count shared by two goals in a real browser: the count typed on a
// panel is given to the goals by priority in the material view, a lower tier
// is crafted up in one tap, and all of it is kept across a reload.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { byName, openApp } from './helper.mjs';
import { material, storedBoard, storedPlan, tracked } from './board-fixtures.mjs';

// The last ascension only (phase 5 -> 6): 6 gemstones and 20 of the boss drop each.
const lastAscension = (id, subject) => ({
  id, kind: 'character', subject, level: 80, phase: 5, targetLevel: 90, targetPhase: 6,
  talents: [1, 1, 1], targetTalents: [1, 1, 1], portrait: `character/${subject}`, skipped: [],
});
const JADE = material('JuvenileJade').materialName;
const GEMSTONE = material('AgnidusAgateGemstone').materialName;
const CHUNK = material('AgnidusAgateChunk').materialName;
const storage = storedBoard([tracked('JuvenileJade'), tracked('AgnidusAgateGemstone')], {
  ...storedPlan([lastAscension(1, 'HuTao'), lastAscension(2, 'Yanfei')], { AgnidusAgateChunk: 20 }),
});

const INFO = byName('PanelInfo(Clone)');
const panelOf = (app, name) =>
  app.page.locator(`${byName('VerticalLayout')} > .fp-chunk > ${byName('panel(Clone)')}`).filter({
    has: app.page.locator(`${byName('MaterialName')}:text-is(${JSON.stringify(name)})`),
  });
const infoText = (app, name) => app.page.locator(`${INFO} ${byName(name)}`).textContent();
const shares = async (app) =>
  (await app.page.locator(`${INFO} ${byName('PlanShares')} ${byName('Label')}`).allTextContents()).join('\n');

async function openPanel(app, name) {
  await panelOf(app, name).locator(byName('Open')).tap();
  await app.waitShown('PanelEditMenu');
}

test('two goals share one count by priority, and crafting covers the rest', async (t) => {
  const app = await openApp(t, { storage });
  await openPanel(app, JADE);
  assert.equal(await infoText(app, 'PlanSummary'), 'Your goals need 40 · you have 0 · 40 still missing');

  // 30 typed on the panel: the first goal gets 20, the second what is left.
  const have = app.page.locator(`${INFO} ${byName('Have')} ${byName('Input')}`);
  await have.fill('30');
  await have.press('Enter');
  await app.frames(2);
  assert.equal(await shares(app), 'Hu Tao: 20 / 20 · done\nYanfei: 10 / 20 · 10 missing');
  assert.equal(await infoText(app, 'PlanSummary'), 'Your goals need 40 · you have 30 · 10 still missing');
  await app.tap('Back', { index: 0 });
  await app.waitShown('DefaultMenu');

  // 20 chunks count as 6 gemstones already (crafting counted), and one tap crafts them.
  await openPanel(app, GEMSTONE);
  assert.equal(await shares(app), 'Hu Tao: 6 / 6 · done\nYanfei: 0 / 6 · 6 missing');
  assert.equal(await infoText(app, 'PlanSummary'), 'Your goals need 12 · you have 0 · 6 to craft · 6 still missing');
  assert.match(await infoText(app, 'CraftMaterial'), new RegExp(`^Craft 6 from 18 ${CHUNK} \\(`));
  await app.page.locator(`${INFO} ${byName('CraftMaterial')}`).tap();
  await app.frames(2);
  assert.equal(await infoText(app, 'PlanSummary'), 'Your goals need 12 · you have 6 · 6 still missing');
  assert.equal(await shares(app), 'Hu Tao: 6 / 6 · done\nYanfei: 0 / 6 · 6 missing');
  assert.equal(await app.page.locator(`${INFO} ${byName('Have')} ${byName('Value')}`).textContent(), '6');

  await app.reload();
  await openPanel(app, JADE);
  assert.equal(await shares(app), 'Hu Tao: 20 / 20 · done\nYanfei: 10 / 20 · 10 missing');
  const plan = JSON.parse((await app.storage()).planInventory.slice(2));
  assert.deepEqual(plan.have, { JuvenileJade: 30, AgnidusAgateGemstone: 6, AgnidusAgateChunk: 2 });
  app.assertNoErrors();
});
