// Lets the player bring an account in from an exchange file: a tap on the
// import sheet's file control opens the browser's file picker, or a file is
// dropped anywhere on the page; its text goes to the app (fp_import, with the
// file's size), which opens the sheet and shows what the file holds before
// anything changes. A file over the app's limit is refused before it is read.
//
//   import { installImportPicker } from './import.js';
//   installImportPicker(M, root);  // once the module is ready
import { installFilePicker, readFile, sendText } from './file_picker.js';

export const IMPORT_CONTROL = 'ImportChooseFile';
// The most an exchange file may hold (planner::kExchangeMaxBytes).
export const IMPORT_LIMIT = 20 << 20;

const read = (file) => (file.size > IMPORT_LIMIT ? '' : file.text());

export function installImportPicker(M, root) {
  const send = (text, file) => sendText(M, '_fp_import', text, file.size);
  installFilePicker(M, root, { control: IMPORT_CONTROL, accept: '.json,application/json,text/plain', role: 'import-picker', read, send });
  // A file dragged over the page: the page shows it may be dropped (fp-drop-file on the body).
  const carriesFile = (e) => e.dataTransfer && [...e.dataTransfer.types].includes('Files');
  let over = 0;
  const mark = (on) => document.body.classList.toggle('fp-drop-file', on);
  window.addEventListener('dragenter', (e) => {
    if (!carriesFile(e)) return;
    over++;
    mark(true);
  });
  window.addEventListener('dragleave', (e) => {
    if (carriesFile(e) && --over <= 0) (over = 0), mark(false);
  });
  window.addEventListener('dragover', (e) => {
    if (!carriesFile(e)) return;
    e.preventDefault();
    e.dataTransfer.dropEffect = 'copy';
  });
  window.addEventListener('drop', async (e) => {
    if (!carriesFile(e)) return;
    e.preventDefault();
    over = 0;
    mark(false);
    const file = e.dataTransfer.files[0];
    if (file) send(await readFile(file, read, 'import-drop'), file);
  });
}
