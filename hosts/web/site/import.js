// Lets the player choose an exchange file to bring an account in: a tap on
// the import sheet's file control opens the browser's file picker, and the
// chosen file's text goes to the app (fp_import, with the file's size), which
// shows what it holds before anything changes. A file over the app's limit is
// refused before it is read.
//
//   import { installImportPicker } from './import.js';
//   installImportPicker(M, root);  // once the module is ready
import { installFilePicker, sendText } from './file_picker.js';

export const IMPORT_CONTROL = 'ImportChooseFile';
// The most an exchange file may hold (planner::kExchangeMaxBytes).
export const IMPORT_LIMIT = 20 << 20;

export function installImportPicker(M, root) {
  installFilePicker(M, root, {
    control: IMPORT_CONTROL,
    accept: '.json,application/json,text/plain',
    role: 'import-picker',
    read: (file) => (file.size > IMPORT_LIMIT ? '' : file.text()),
    send: (text, file) => sendText(M, '_fp_import', text, file.size),
  });
}
