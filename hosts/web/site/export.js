// Lets the player save the weapon-list export to the device. The app writes
// "materials.txt" into its own file area (the home folder); a tap on the
// export control writes it afresh, then this hands the file to the browser
// as a download.
//
//   import { installExportSave } from './export.js';
//   installExportSave(M, root, HOME);  // once the module and the home folder are ready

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

function download(bytes) {
  const url = URL.createObjectURL(new Blob([bytes], { type: 'text/plain;charset=utf-8' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = EXPORT_FILE;
  link.hidden = true;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 0);
}

export function installExportSave(M, root, home) {
  // On the document, so the app's own tap handler (on the root) has run and
  // the file is fresh when it is read.
  document.addEventListener('click', (e) => {
    const control = e.target instanceof Element ? e.target.closest(`[data-name="${EXPORT_CONTROL}"]`) : null;
    if (!control || !root.contains(control)) return;
    const bytes = readExport(M, home);
    if (bytes) download(bytes);
  });
}
