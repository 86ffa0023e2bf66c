// Nothing on a screen is cut off, covered or out of reach, on small and large
// phones held either way, on a desktop window, and with the browser's default
// text size doubled. Each screen a player meets is looked at with the page's
// own geometry while its lists are scrolled the way a player would: every
// control can be brought into view with its centre uncovered, every text shows
// whole (or, cut with an ellipsis, still tells its neighbours apart), no text
// lies on another one and nothing runs past the screen's edges.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { byName, openApp } from './helper.mjs';
import { quiet, storedBoard, storedPlan, tracked } from './board-fixtures.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const catalogue = JSON.parse(readFileSync(path.resolve(here, '../../data/catalogue/catalogue.json'), 'utf8'));

// Width × height, and the default text size as a multiple of the browser's 16 px.
const SIZES = [
  { width: 320, height: 568, text: 1 },
  { width: 568, height: 320, text: 1 },
  { width: 360, height: 740, text: 1 },
  { width: 740, height: 360, text: 1 },
  { width: 390, height: 844, text: 1 },
  { width: 844, height: 390, text: 1 },
  { width: 1280, height: 800, text: 1 },
  { width: 360, height: 740, text: 2 },
  { width: 844, height: 390, text: 2 },
  { width: 1280, height: 800, text: 2 },
];

const DATE = '2026-12-24T10:00:00'; // a Thursday: Amber's talent books are on the Today card
const amber = {
  id: 1, kind: 'character', subject: 'Amber', level: 90, phase: 6, targetLevel: 90, targetPhase: 6,
  talents: [8, 8, 8], targetTalents: [9, 9, 9], portrait: 'character/Amber', skipped: [],
};
const kazuha = 'character/KaedeharaKazuha';
// Two tiers of one gem, whose names differ only at their ends, one crafted
// from a third, and long names; a goal adds its own panels and weekday rows.
const board = storedBoard(
  [
    tracked('VayudaTurquoiseSliver', { have: 1, need: 1, portrait: kazuha }),
    tracked('VayudaTurquoiseGemstone', { have: 0, need: 6 }),
    tracked('SlimeSecretions', { have: 1, need: 4, portrait: kazuha }),
    tracked('PhilosophiesOfDiligence', { have: 3, need: 38 }),
  ],
  {
    ...storedPlan([amber], { CrownOfInsight: 1 }),
    // A long name at the highest talents, and two copies of one weapon.
    roster: 's:' + JSON.stringify({
      format: 1,
      characters: [
        { key: 'KaedeharaKazuha', level: 90, phase: 6, talents: [10, 10, 10], constellation: 6 },
        { key: 'Rosaria', level: 80, phase: 5, talents: [6, 8, 8], constellation: 2 },
      ],
      weapons: [
        { key: 'AmosBow', level: 90, phase: 6, refinement: 1 },
        { key: 'AmosBow', level: 40, phase: 1, refinement: 2 },
      ],
    }),
  },
);
// A backup made on another day, for the restore question.
const backup = {
  name: 'farm-planner-backup-2026-12-24.json',
  mimeType: 'application/json',
  buffer: Buffer.from(JSON.stringify({
    format: 'farm-planner-backup', version: 1, exported: '2026-12-24T09:00:00Z',
    values: storedBoard([tracked('CallaLily', { have: 1, need: 3 })], quiet),
  })),
};

// Runs in the page. Looks at the layer `root` while scrolling its lists: the
// whole way in steps (`ends` false) or only at their two ends. Returns what is
// wrong, one line each, and the texts seen, as [data-name, text, the part
// shown before an ellipsis or null].
async function inspect({ root: rootSelector, ends }) {
  const root = document.querySelector(rootSelector);
  if (!root) return { problems: [`${rootSelector} is not on the page`], texts: [] };
  const W = document.documentElement.clientWidth;
  const H = document.documentElement.clientHeight;
  const problems = new Set();
  const CONTROLS = 'button, input, select, textarea, a[href], [role="button"]';

  const frames = (n) => new Promise((resolve) => {
    let k = 0;
    const next = () => (++k >= n ? resolve() : requestAnimationFrame(next));
    requestAnimationFrame(next);
  });
  // Lists lay out what comes into view in a frame or two; what hides while a
  // list moves (the board's floating buttons) shows again once it stops.
  const lazy = [root, ...root.querySelectorAll('*')].filter((el) => getComputedStyle(el).contentVisibility === 'auto');
  const unpainted = () => lazy.some((el) => {
    const r = el.getBoundingClientRect();
    const kid = [...el.children].find((c) => !c.hidden);
    return r.bottom > 0 && r.top < H && kid && !kid.checkVisibility({ contentVisibilityAuto: true });
  });
  let steady = [];
  const settle = async () => {
    await frames(1);
    for (const until = performance.now() + 1000; (unpainted() || steady.some((el) => !el.checkVisibility({ visibilityProperty: true }))) && performance.now() < until; ) await frames(1);
  };
  const name = (el) => {
    const names = [];
    for (let e = el; e && e !== document.body && names.length < 3; e = e.parentElement) {
      const n = e.getAttribute('data-name');
      if (n && !n.endsWith('(Clone)')) names.unshift(n);
    }
    const said = (el.getAttribute('aria-label') || el.textContent || el.value || '').trim().replace(/\s+/g, ' ');
    return `${names.join('/')}${said ? ` "${said.slice(0, 40)}"` : ''}`;
  };
  const box = (r) => `${Math.round(r.left)},${Math.round(r.top)} ${Math.round(r.width)}×${Math.round(r.height)}`;
  const meet = (a, b) => ({
    left: Math.max(a.left, b.left), top: Math.max(a.top, b.top),
    right: Math.min(a.right, b.right), bottom: Math.min(a.bottom, b.bottom),
  });
  const empty = (r) => r.right - r.left < 1 || r.bottom - r.top < 1;
  const isShadow = (el) => /shadow/i.test(el.getAttribute('data-name') || '') || el.classList.contains('shadow');
  const ownText = (el) => [...el.childNodes].filter((n) => n.nodeType === Node.TEXT_NODE && n.data.trim());
  // The part of el that shows: its scroll views can move it, other clipping boxes cut it.
  const clipOf = (el, s) => {
    const r = el.getBoundingClientRect();
    return { left: r.left + el.clientLeft, top: r.top + el.clientTop, right: r.left + el.clientLeft + el.clientWidth,
      bottom: r.top + el.clientTop + el.clientHeight, scrollsX: /auto|scroll/.test(s.overflowX), scrollsY: /auto|scroll/.test(s.overflowY) };
  };

  // What shows now: elements with the box they show in.
  function shown() {
    const out = [];
    const screen = { left: 0, top: 0, right: W, bottom: H, scrollsX: false, scrollsY: false };
    const walk = (el, clips) => {
      if (el.hidden) return;
      const s = getComputedStyle(el);
      if (s.display === 'none') return;
      const r = el.getBoundingClientRect();
      let view = screen;
      for (const c of clips) view = meet(view, c);
      // Lists skip laying out what is far from view.
      if (s.contentVisibility !== 'visible' && empty(meet(r, view))) return;
      if (s.visibility !== 'hidden' && s.opacity !== '0' && r.width * r.height > 0 && !empty(meet(r, view))) out.push({ el, s, r, clips, view });
      const own = s.overflowX !== 'visible' || s.overflowY !== 'visible' ? [...clips, clipOf(el, s)] : clips;
      if (own !== clips && empty(meet(r, view))) return;
      for (const c of el.children) walk(c, own);
    };
    for (const c of root.children) walk(c, [...ancestorsClips(root)]);
    return out;
  }
  function ancestorsClips(el) {
    const out = [];
    for (let e = el; e && e !== document.documentElement; e = e.parentElement) {
      const s = getComputedStyle(e);
      if (s.overflowX !== 'visible' || s.overflowY !== 'visible') out.unshift(clipOf(e, s));
    }
    return out;
  }
  // el's content at point (x, y) is what the player touches there.
  const onTop = (el, x, y) => {
    const hit = document.elementFromPoint(x, y);
    return hit && (hit === el || el.contains(hit)) ? null : hit;
  };

  // The width of a text in el's font.
  const textWidth = (el, text) => {
    const span = document.createElement('span');
    span.style.cssText = 'position:fixed;left:0;top:0;white-space:pre;visibility:hidden';
    span.style.font = getComputedStyle(el).font;
    span.textContent = text;
    document.body.append(span);
    const w = span.getBoundingClientRect().width;
    span.remove();
    return w;
  };

  const seen = new Map();  // control or text element -> what covered it, or null once reached
  const texts = new Map();  // "data-name\ntext" -> [data-name, text, shown part or null]
  function look() {
    const lying = [];
    for (const { el, s, r, clips, view } of shown()) {
      // Cut by a box that does not scroll that way; what a scroll view can
      // bring into view counts as far as that view reaches.
      let part = r;
      for (let k = clips.length - 1; k >= 0; k--) {
        const c = clips[k];
        if ((!c.scrollsX && (part.left < c.left - 1 || part.right > c.right + 1)) || (!c.scrollsY && (part.top < c.top - 1 || part.bottom > c.bottom + 1))) {
          if (ownText(el).length || el.matches(CONTROLS) || el.querySelector(CONTROLS))
            problems.add(`cut off: ${name(el)} at ${box(r)} in a box ${box({ left: c.left, top: c.top, width: c.right - c.left, height: c.bottom - c.top })}`);
          break;
        }
        part = meet(part, c);
      }
      if (r.left < -1 || r.right > W + 1) problems.add(`past the screen's edge: ${name(el)} at ${box(r)}`);

      // A control's centre is uncovered where its view can show it whole
      // (or, taller, in a view of a third of the screen at least).
      if (el.matches(CONTROLS) && seen.get(el) !== null) {
        const x = r.left + r.width / 2, y = r.top + r.height / 2, high = view.bottom - view.top;
        if (x >= view.left && x < view.right && y >= view.top && y < view.bottom) {
          const hit = onTop(el, x, y);
          if (r.height > high + 1 && high < H / 3) seen.set(el, `${name(el)} ${Math.round(r.height)} px high in a view ${Math.round(high)} px high`);
          else if (!hit) seen.set(el, null);
          else seen.set(el, `${name(el)} at ${box(r)} under ${name(hit)}`);
        }
      }
      // A choice's text and its arrow (about 20 px), an input's value.
      if (el.tagName === 'SELECT' && el.selectedIndex >= 0) {
        const text = el.options[el.selectedIndex].text;
        if (textWidth(el, text) + parseFloat(s.paddingLeft) + parseFloat(s.paddingRight) + 20 > el.clientWidth + 1)
          problems.add(`text cut: ${name(el)} shows "${text}" in ${el.clientWidth} px`);
      }
      if (el.tagName === 'INPUT' && el.value && el.scrollWidth > el.clientWidth + 1) problems.add(`text cut: ${name(el)} shows "${el.value}" in ${el.clientWidth} px`);

      const nodes = ownText(el);
      if (!nodes.length) continue;
      const size = parseFloat(s.fontSize);
      const cut = (s.overflowX !== 'visible' && el.scrollWidth > el.clientWidth + 1) || (s.overflowY !== 'visible' && el.scrollHeight > el.clientHeight + 1);
      if (cut && s.textOverflow === 'ellipsis' && el.scrollHeight <= el.clientHeight + 1) {
        // What is left before the ellipsis.
        const node = nodes[0], range = document.createRange();
        const edge = r.left + el.clientLeft + el.clientWidth - parseFloat(s.paddingRight) - size;
        let lo = 0, hi = node.data.length;
        while (lo < hi) {
          const mid = (lo + hi + 1) >> 1;
          range.setStart(node, 0);
          range.setEnd(node, mid);
          if (range.getBoundingClientRect().right <= edge) lo = mid;
          else hi = mid - 1;
        }
        const key = el.getAttribute('data-name'), full = node.data.trim(), part = node.data.slice(0, lo).trim();
        texts.set(`${key}\n${full}`, [key, full, part]);
        if (!part.startsWith(full.split(/\s+/)[0])) problems.add(`cut before its first word ends: ${name(el)} shows "${part}…"`);
      } else if (cut) {
        problems.add(`text cut: ${name(el)} needs ${el.scrollWidth}×${el.scrollHeight} in ${el.clientWidth}×${el.clientHeight}`);
      } else {
        for (const node of nodes) {
          const key = el.getAttribute('data-name'), full = node.data.trim();
          if (!texts.has(`${key}\n${full}`)) texts.set(`${key}\n${full}`, [key, full, null]);
        }
      }
      for (const node of nodes) {
        const range = document.createRange();
        range.selectNodeContents(node);
        const lines = [...range.getClientRects()].filter((q) => q.width > 0);
        // Outside its own box it lies on its neighbours.
        const slack = Math.max(2, size * 0.25);
        if (!cut && lines.some((q) => q.left < r.left - 1 || q.right > r.right + 1 || q.top < r.top - slack || q.bottom > r.bottom + slack))
          problems.add(`text outside its box: ${name(el)} in ${box(r)}`);
        // A date reads as one word; so does any word in a column wide enough for words.
        const broken = (from, to) => {
          range.setStart(node, from);
          range.setEnd(node, to);
          return new Set([...range.getClientRects()].filter((q) => q.width > 0).map((q) => Math.round(q.top))).size > 1;
        };
        for (const m of node.data.matchAll(/\d{4}[-\u2011]\d{2}[-\u2011]\d{2}/g))
          if (broken(m.index, m.index + m[0].length)) problems.add(`date broken over lines: ${name(el)} "${m[0]}"`);
        if (r.width < 6 * size)
          for (const m of node.data.matchAll(/[\p{L}\p{N}]+/gu))
            if (broken(m.index, m.index + m[0].length)) problems.add(`a word broken in a column ${Math.round(r.width)} px wide: ${name(el)} "${m[0]}"`);
        if (isShadow(el)) continue;
        for (const line of lines) {
          // What is painted of the line: an ellipsised text ends at its box.
          const inset = line.height * 0.15;
          const q = meet({ left: line.left, right: line.right, top: line.top + inset, bottom: line.bottom - inset }, cut ? meet(view, r) : view);
          if (empty(q)) continue;
          const x = (q.left + q.right) / 2, y = (q.top + q.bottom) / 2;
          const hit = onTop(el, x, y);
          if (!hit) seen.set(el, null);
          else if (seen.get(el) !== null) seen.set(el, `${name(el)} at ${box(line)} under ${name(hit)}`);
          lying.push({ el, q, hit, scroller: el.closest('.fp-scroll') });
        }
      }
    }
    // Texts that show lie on no other text.
    const top = lying.filter((t) => !t.hit);
    for (let i = 0; i < top.length; i++)
      for (let j = i + 1; j < top.length; j++) {
        const a = top[i], b = top[j];
        if (a.scroller !== b.scroller || a.el.contains(b.el) || b.el.contains(a.el)) continue;
        const m = meet(a.q, b.q);
        if (m.right - m.left > 1 && m.bottom - m.top > 1) problems.add(`texts overlap: ${name(a.el)} and ${name(b.el)}`);
      }
  }

  // Scroll views as the player moves them: from the top down.
  const views = [root, ...root.querySelectorAll('*')]
    .filter((el) => /auto|scroll/.test(getComputedStyle(el).overflowY))
    .filter((el) => el.checkVisibility({ visibilityProperty: true }) && el.scrollHeight > el.clientHeight + 1);
  const start = views.map((v) => v.scrollTop);
  await settle();
  look();
  for (const v of views) {
    steady = [...root.querySelectorAll(CONTROLS)].filter((el) => !v.contains(el) && el.checkVisibility({ visibilityProperty: true }));
    const step = Math.max(v.clientHeight / 2, v.clientHeight - 80);
    // Down to the end, which moves as the list lays out what comes into view.
    for (let k = 0; k < 200; k++) {
      const from = v.scrollTop;
      v.scrollTop = ends ? v.scrollHeight : from + step;
      await settle();
      if (v.scrollTop <= from + 1) break;
      if (!ends) look();
    }
    if (ends) look();
  }
  // Whatever is still out of view (behind a nested scroll view), brought to the middle of it.
  if (!ends) {
    for (const el of root.querySelectorAll(CONTROLS)) {
      if (seen.get(el) === null || !el.checkVisibility({ visibilityProperty: true })) continue;
      const r = el.getBoundingClientRect();
      for (let a = el.parentElement; a && a !== document.documentElement; a = a.parentElement) {
        const s = getComputedStyle(a);
        if (!/auto|scroll/.test(s.overflowY) || a.scrollHeight <= a.clientHeight) continue;
        const ar = a.getBoundingClientRect();
        a.scrollTop += r.top + r.height / 2 - (ar.top + a.clientHeight / 2);
      }
      await settle();
      if (!seen.has(el)) seen.set(el, `${name(el)} never in view`);
      look();
    }
  }
  // A list still laying out what just came into view: once more, a few frames on.
  if ([...seen.values()].some(Boolean)) {
    await frames(5);
    look();
  }
  for (const [el, why] of seen) if (why) problems.add(`out of reach: ${why}`);
  // A box that does not scroll moved all the same: something ran past it (and a click or focus scrolled it).
  for (let e = root; e; e = e.parentElement) {
    const s = getComputedStyle(e);
    if ((e.scrollTop || e.scrollLeft) && !/auto|scroll/.test(s.overflowY + s.overflowX)) problems.add(`moved though it does not scroll: ${name(e)}`);
  }
  views.forEach((v, k) => (v.scrollTop = start[k]));
  await settle();
  return { problems: [...problems], texts: [...texts.values()] };
}

// Texts cut with an ellipsis that no longer tell apart two texts of the same
// object name seen on any screen (two tiers of one gem reading the same).
function ambiguous(texts) {
  const out = [];
  for (const [key, full, part] of texts) {
    if (part === null) continue;
    const other = texts.find(([k, f]) => k === key && f !== full && f.startsWith(part));
    if (other) out.push(`cut names read the same: ${key} "${full}" shows "${part}…", which "${other[1]}" starts with`);
  }
  return out;
}

// The app at a size. A text size other than 1 is the browser's default font
// size set as a player sets it in the browser's settings (what rem and em
// follow; px stays as it is).
async function openAt(t, size, options) {
  const app = await openApp(t, { viewport: { width: size.width, height: size.height }, date: DATE, ...options });
  if (size.text !== 1) {
    const cdp = await app.context.newCDPSession(app.page);
    await cdp.send('Page.setFontSizes', { fontSizes: { standard: 16 * size.text, fixed: 13 * size.text } });
    await cdp.detach();
    await app.frames(3);
  }
  return app;
}

// Back with the back key, screen by screen.
async function backTo(app, menu) {
  for (let k = 0; k < 4 && !(await app.shown(menu)); k++) await app.back();
  await app.waitShown(menu);
}

// The screens a player meets, each looked at in turn; returns what is wrong on them.
async function walkScreens(t, size) {
  const problems = [];
  const texts = [];
  const check = async (app, screen, root, ends = false) => {
    const found = await app.page.evaluate(inspect, { root: byName(root), ends });
    problems.push(...found.problems.map((p) => `${screen}: ${p}`));
    texts.push(...found.texts);
  };
  const inMenu = (menu, n) => `${byName(menu)} ${byName(n)}`;

  // A first start in a promotional week: the welcome, then the code notice.
  const first = await openAt(t, size, { date: '2021-01-20T10:00:00' });
  await first.waitShown('UpdateNotice');
  await check(first, 'welcome', 'UpdateNotice');
  await first.tap('CloseUpdate');
  await first.waitShown('CodeNotice');
  await check(first, 'code notice', 'CodeNotice');
  await first.tap('CloseCode');
  await check(first, 'empty board', 'DefaultMenu');
  await first.close();

  const app = await openAt(t, size, { storage: board });
  await check(app, 'board', 'DefaultMenu');
  await app.tap('ResetButton');
  await check(app, 'reset question', 'ResetConfirm');
  await app.page.locator(inMenu('ResetConfirm', 'Cancel')).click();
  await app.frames(2);
  await app.tap('edit');
  await check(app, 'clear question', 'DeleteAllConfirm');
  await app.page.locator(inMenu('DeleteAllConfirm', 'Cancel')).click();
  await app.frames(2);

  await app.tap('DisclaimerButton');
  await app.waitShown('DisclaimerMenu');
  await check(app, 'about', 'DisclaimerMenu');
  const [chooser] = await Promise.all([app.page.waitForEvent('filechooser'), app.page.locator(byName('RestoreButton')).click()]);
  await chooser.setFiles(backup);
  await app.waitShown('RestoreConfirm');
  await check(app, 'restore question', 'RestoreConfirm');
  await app.page.locator(inMenu('RestoreConfirm', 'Cancel')).click();
  await app.frames(2);
  await app.page.locator(byName('CloseDisclaimer')).click();
  await app.waitShown('DisclaimerMenu', { shown: false });

  // A tracked material's screen, with the portrait chooser open.
  await app.page.locator(`${byName('VerticalLayout')} > .fp-chunk > ${byName('panel(Clone)')} ${byName('Open')}`).first().click();
  await app.waitShown('PanelEditMenu');
  await check(app, 'edit screen', 'PanelEditMenu');
  await app.page.locator(inMenu('PanelEditMenu', 'ChangeGoal')).click();
  await app.waitShown('SmallSelectCharacterWeaponMenu');
  await check(app, 'edit screen, chooser open', 'PanelEditMenu');
  await app.back();
  await app.waitShown('DefaultMenu');

  await app.tap('AddButton');
  await app.waitShown('SelectionMenu');
  await check(app, 'add hub', 'SelectionMenu');
  await app.tap('PickMaterials');
  await app.waitCards('MaterialLayout', catalogue.materials.length);
  await check(app, 'material picker', 'MaterialMenu', true);
  await app.back();
  await app.waitShown('SelectionMenu');

  await app.tap('PlanCharacter');
  await app.waitCards('CharacterLayoutSelection', catalogue.characters.length);
  await check(app, 'characters', 'CharacterSelectionMenu', true);
  await app.tapCard('CharacterLayoutSelection', 'Amber');
  await app.waitShown('CharacterInfoMenu');
  await check(app, "a character's screen", 'CharacterInfoMenu');
  await app.tap('OwnedCharacter');
  await app.waitShown('OwnedSheet');
  await check(app, '"I have this character"', 'OwnedSheet');
  await app.page.locator(inMenu('OwnedSheet', 'CloseOwned')).click();
  await app.frames(2);
  await app.tap('SetCharacterGoal');
  await app.waitShown('GoalEditMenu');
  // Amber has a goal already: the editor says so first.
  await app.waitShown('DuplicateGoal');
  await check(app, 'second goal question', 'DuplicateGoal');
  await app.page.locator(inMenu('DuplicateGoal', 'AddAnother')).click();
  await app.frames(2);
  await check(app, 'goal editor', 'GoalEditMenu');
  await backTo(app, 'SelectionMenu');

  await app.tap('PlanWeapon');
  await app.waitCards('WeaponLayout', catalogue.weapons.length);
  await check(app, 'weapons', 'WeaponSelectionMenu', true);
  await app.tapCard('WeaponLayout', 'Amos\' Bow');
  await app.waitShown('WeaponInfoMenu');
  await check(app, "a weapon's screen", 'WeaponInfoMenu');
  await app.tap('OwnedWeapon');
  await app.waitShown('OwnedSheet');
  await check(app, '"I have this weapon"', 'OwnedSheet');
  await app.page.locator(inMenu('OwnedSheet', 'CloseOwned')).click();
  await app.frames(2);
  await backTo(app, 'SelectionMenu');

  await app.tap('OpenRoster');
  await app.waitShown('RosterMenu');
  await check(app, 'roster', 'RosterMenu');
  await app.tap('Weapons');
  await check(app, 'roster, weapons', 'RosterMenu');
  await backTo(app, 'SelectionMenu');

  await app.tap('OpenGoals');
  await app.waitShown('GoalsMenu');
  await check(app, 'goals', 'GoalsMenu');
  await app.page.locator(`${byName('GoalCard(Clone)')} ${byName('Open')}`).first().click();
  await app.waitShown('GoalDetail');
  await check(app, "a goal's materials", 'GoalDetail');
  app.assertNoErrors();
  return [...problems, ...ambiguous(texts)];
}

for (const size of SIZES) {
  const label = `${size.width}×${size.height}${size.text === 1 ? '' : `, text at ${size.text * 100}%`}`;
  test(`every screen at ${label}: nothing cut off, covered or out of reach`, async (t) => {
    assert.deepEqual(await walkScreens(t, size), []);
  });
}
