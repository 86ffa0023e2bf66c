// Lets the player pick a backup to restore: a tap on the restore control
// opens the browser's file picker, and the chosen file's text goes to the app
// (fp_restore), which checks all of it and asks before it replaces anything.
//
//   import { installBackupRestore } from './backup.js';
//   installBackupRestore(M, root);  // once the module is ready
import { installFilePicker, sendText } from './file_picker.js';

export const RESTORE_CONTROL = 'RestoreButton';
// More than the app takes (it refuses the file as too large), so a huge file
// picked by mistake is not read whole.
const READ_LIMIT = 64 << 20;

export function installBackupRestore(M, root) {
  installFilePicker(M, root, {
    control: RESTORE_CONTROL,
    accept: '.json,application/json',
    role: 'restore-picker',
    read: (file) => file.slice(0, READ_LIMIT).text(),
    send: (text) => sendText(M, '_fp_restore', text),
  });
}
