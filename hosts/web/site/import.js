// Lets the player choose an exchange file to bring an account in: a tap on
// the import sheet's file control opens the browser's file picker, and the
// chosen file's text goes to the app (fp_import), which shows what it holds
// before anything changes. A file over the app's limit is refused before it
// is read. The file is read in the page; nothing is sent anywhere.
//
//   import { installImportPicker } from './import.js';
//   installImportPicker(M, root);  // once the module is ready

export const IMPORT_CONTROL = 'ImportChooseFile';
// The most an exchange file may hold (planner::kExchangeMaxBytes).
export const IMPORT_LIMIT = 20 << 20;

// The text to the app as UTF-8 with its length; fileBytes is the file's size.
function offer(M, text, fileBytes) {
  const n = M.lengthBytesUTF8(text);
  const p = M._malloc(n + 1);
  M.stringToUTF8(text, p, n + 1);
  try {
    M._fp_import(p, n, fileBytes);
  } finally {
    M._free(p);
  }
}

export function installImportPicker(M, root) {
  const picker = document.createElement('input');
  picker.type = 'file';
  picker.accept = '.json,application/json,text/plain';
  picker.hidden = true;
  picker.setAttribute('data-role', 'import-picker');
  document.body.append(picker);
  picker.addEventListener('change', async () => {
    const file = picker.files && picker.files[0];
    picker.value = '';  // the same file can be picked again
    if (!file) return;
    if (file.size > IMPORT_LIMIT) {
      offer(M, '', file.size);
      return;
    }
    let text;
    try {
      text = await file.text();
    } catch (e) {
      console.warn(`import: cannot read ${file.name}: ${e}`);
      text = '';
    }
    offer(M, text, file.size);
  });
  // On the document, after the app's own tap handler (on the root).
  document.addEventListener('click', (e) => {
    const control = e.target instanceof Element ? e.target.closest(`[data-name="${IMPORT_CONTROL}"]`) : null;
    if (!control || !root.contains(control)) return;
    picker.click();
  });
}
