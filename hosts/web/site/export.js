// Lets the player save the weapon-list export to the device. The app writes
// "materials.txt" into its own file area (the home folder); a tap on the
// export control writes it afresh, then this hands the file to the browser
// as a download.
//
//   import { installExportSave } from './export.js';
//   installExportSave(M, root, HOME);  // once the module and the home folder are ready

import { download } from './services.js';

export const EXPORT_CONTROL = 'ExportButton';
export const EXPORT_FILE = 'materials.txt';

// The file's bytes, or null when the app has not written it.
export function readExport(M, home) {
  try {
    return M.FS.readFile(`${home}/${EXPORT_FILE}`);
  } catch {
    return null;
  }
}

export function installExportSave(M, root, home) {
  // On the document, so the app's own tap handler (on the root) has run and
  // the file is fresh when it is read.
  document.addEventListener('click', (e) => {
    const control = e.target instanceof Element ? e.target.closest(`[data-name="${EXPORT_CONTROL}"]`) : null;
    if (!control || !root.contains(control)) return;
    const bytes = readExport(M, home);
    if (bytes) download(EXPORT_FILE, bytes);
  });
}
