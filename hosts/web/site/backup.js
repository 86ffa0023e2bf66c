// Lets the player pick a backup to restore: a tap on the restore control
// opens the browser's file picker, and the chosen file's text goes to the app
// (fp_restore), which checks all of it and asks before it replaces anything.
// The file is read in the page; nothing is sent anywhere.
//
//   import { installBackupRestore } from './backup.js';
//   installBackupRestore(M, root);  // once the module is ready

export const RESTORE_CONTROL = 'RestoreButton';
// More than the app takes (it refuses the file as too large), so a huge file
// picked by mistake is not read whole.
const READ_LIMIT = 64 << 20;

// The text to the app as UTF-8 with its length, so that nothing in it ends it early.
function restore(M, text) {
  const n = M.lengthBytesUTF8(text);
  const p = M._malloc(n + 1);
  M.stringToUTF8(text, p, n + 1);
  try {
    M._fp_restore(p, n);
  } finally {
    M._free(p);
  }
}

export function installBackupRestore(M, root) {
  const picker = document.createElement('input');
  picker.type = 'file';
  picker.accept = '.json,application/json';
  picker.hidden = true;
  picker.setAttribute('data-role', 'restore-picker');
  document.body.append(picker);
  picker.addEventListener('change', async () => {
    const file = picker.files && picker.files[0];
    picker.value = '';  // the same file can be picked again
    if (!file) return;
    let text;
    try {
      text = await file.slice(0, READ_LIMIT).text();
    } catch (e) {
      console.warn(`restore: cannot read ${file.name}: ${e}`);
      text = '';
    }
    restore(M, text);
  });
  // On the document, after the app's own tap handler (on the root).
  document.addEventListener('click', (e) => {
    const control = e.target instanceof Element ? e.target.closest(`[data-name="${RESTORE_CONTROL}"]`) : null;
    if (!control || !root.contains(control)) return;
    picker.click();
  });
}
