// The farming plan's iCalendar file as a calendar app reads it: the native
// tests (Calendar.*) write the encoder's output for a fixed schedule and for a
// plan on the shipped tables, and ical.js parses them back.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import ICAL from 'ical.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const BINARY = path.resolve(here, '../../build/native/tests/native/fp_tests');

function writtenFiles(t) {
  if (!existsSync(BINARY)) {
    t.skip(`${BINARY} is absent: build the native tests first (scripts/test.sh does)`);
    return null;
  }
  const dir = mkdtempSync(path.join(os.tmpdir(), 'fp-calendar-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  execFileSync(BINARY, ['--gtest_filter=Calendar.FixedScheduleGivesItsEventsTextAndReminders:Calendar.ShippedPlanHasAnEventAtEachFarmingDaysReset'],
    { env: { ...process.env, FP_CALENDAR_OUT: dir }, stdio: 'pipe' });
  return { fixed: readFileSync(path.join(dir, 'fixed.ics'), 'utf8'), shipped: readFileSync(path.join(dir, 'shipped.ics'), 'utf8') };
}

const eventsOf = (text) => new ICAL.Component(ICAL.parse(text)).getAllSubcomponents('vevent').map((v) => ({ v, e: new ICAL.Event(v) }));
const utc = (time) => time.toJSDate().toISOString();

test('the calendar files parse, with their events, names, times, reminders and the weekly reset', async (t) => {
  const files = writtenFiles(t);
  if (!files) return;

  await t.test('the fixed schedule: names with commas, semicolons and newlines come back whole', () => {
    const cal = new ICAL.Component(ICAL.parse(files.fixed));
    assert.match(cal.getFirstPropertyValue('prodid'), /Farm Planner/);
    const ev = eventsOf(files.fixed);
    assert.equal(ev.length, 3);
    const [day0, day2, reset] = ev.map((x) => x.e);
    assert.equal(day0.summary, 'Farm: 9 × Forsaken Rift, 1 × Boss, North; Gate\nTwo');
    assert.equal(utc(day0.startDate), '2024-06-04T20:00:00.000Z');
    assert.equal(day0.duration.toSeconds(), 30 * 60);
    assert.equal(day0.uid, 'day-20240604T200000Z@farm-planner');
    const lines = day0.description.split('\n');
    assert.equal(lines[0], '6 × Forsaken Rift (talent domain), 120 resin, for Hu Tao: talents: about 14 Teachings of Freedom, 5.1 Guide to Freedom, 10,800 Mora');
    assert.ok(lines.includes('Done today: Diluc, to 90'), day0.description);
    const alarm = ev[0].v.getFirstSubcomponent('valarm');
    assert.equal(alarm.getFirstPropertyValue('action'), 'DISPLAY');
    assert.equal(alarm.getFirstPropertyValue('trigger').toSeconds(), 0);

    assert.equal(day2.summary, 'Farm: gather Qingxin');
    assert.equal(utc(day2.startDate), '2024-06-06T20:00:00.000Z');

    assert.equal(reset.summary, 'Weekly reset: weekly bosses are back');
    assert.ok(reset.isRecurring());
    assert.equal(ev[2].v.getFirstSubcomponent('valarm'), null);
    const it = reset.iterator();
    const next = [it.next(), it.next(), it.next()].map(utc);
    // Monday 04:00 at UTC+8, week after week.
    assert.deepEqual(next, ['2024-06-09T20:00:00.000Z', '2024-06-16T20:00:00.000Z', '2024-06-23T20:00:00.000Z']);
  });

  await t.test('the shipped plan: one event a farming day at 04:00 server time, each with a reminder', () => {
    const ev = eventsOf(files.shipped);
    assert.ok(ev.length > 20, `${ev.length} events`);
    const uids = new Set(ev.map((x) => x.e.uid));
    assert.equal(uids.size, ev.length);
    const days = ev.filter((x) => !x.e.isRecurring());
    assert.equal(days.length, ev.length - 1);
    let last = -Infinity;
    for (const { v, e } of days) {
      assert.match(utc(e.startDate), /T20:00:00\.000Z$/);  // 04:00 at UTC+8
      assert.ok(e.startDate.toUnixTime() > last, 'days in order');
      last = e.startDate.toUnixTime();
      assert.match(e.summary, /^Farm: \d+ × /);
      assert.match(e.description, /^Resin: 180 in, \d+ spent/m);
      assert.ok(v.getFirstSubcomponent('valarm'), e.uid);
    }
  });
});
