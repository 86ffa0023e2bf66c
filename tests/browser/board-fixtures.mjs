// Stored boards for the browser tests and the board screenshot: tracked
// copies made from the shipped catalogue, in the save store's encoding.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const catalogue = JSON.parse(readFileSync(path.resolve(here, '../../data/catalogue/catalogue.json'), 'utf8'));
const materials = new Map(catalogue.materials.map((m) => [m.objectName, m]));

// The update and promotional notices are dismissed, so that they do not cover the board.
export const dismissed = { versionkaldrun14: 'f:1.5', Code2: 'f:1.5' };
// The notices dismissed and the tutorial seen: no overlay covers the screens.
export const quiet = { ...dismissed, nbPanelCreatedKey: 'i:1' };

export function material(objectName) {
  const m = materials.get(objectName);
  if (!m) throw new Error(`no material ${objectName} in the catalogue`);
  return m;
}

// A tracked copy: the catalogue record named by its display name, with quantities and a portrait.
export function tracked(objectName, { have = 0, need = 1, portrait = null } = {}) {
  const m = material(objectName);
  return { ...m, objectName: m.materialName, currentQuantity: have, maxQuantity: need, objectToAscend: portrait };
}

// Save-store entries holding a plan: goals in priority order and the inventory.
export function storedPlan(goals, have = {}) {
  return {
    planGoals: 's:' + JSON.stringify({ format: 1, goals }),
    planInventory: 's:' + JSON.stringify({ format: 1, have }),
  };
}

// Save-store entries holding these tracked copies, oldest first.
export function storedBoard(copies, extra = {}) {
  return { ...dismissed, nbPanelCreatedKey: 'i:3', materialListSave: 'l:' + JSON.stringify(copies), ...extra };
}
