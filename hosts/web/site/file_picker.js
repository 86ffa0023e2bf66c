// A file the player chooses goes to the app as text: a tap on the app's
// control (by its data-name) opens the browser's file picker, and the chosen
// file's text (UTF-8, with its length, so that nothing in it ends it early)
// goes to one exported function of the module. The file is read in the page;
// nothing is sent anywhere.
//
//   installFilePicker(M, root, { control, accept, role, send: (text, file) => ..., tooLarge });

// The text to the module's function `name` (a pointer and a length), then `extra` arguments.
export function sendText(M, name, text, ...extra) {
  const n = M.lengthBytesUTF8(text);
  const p = M._malloc(n + 1);
  M.stringToUTF8(text, p, n + 1);
  try {
    M[name](p, n, ...extra);
  } finally {
    M._free(p);
  }
}

// The text `read` gives of the file, or '' when it cannot be read.
export async function readFile(file, read, role) {
  try {
    return await read(file);
  } catch (e) {
    console.warn(`${role}: cannot read ${file.name}: ${e}`);
    return '';
  }
}

// `read(file)` gives the text to send (the whole file unless told otherwise);
// `send(text, file)` hands it over. A file that cannot be read sends ''.
export function installFilePicker(M, root, { control, accept, role, read = (file) => file.text(), send }) {
  const picker = document.createElement('input');
  picker.type = 'file';
  picker.accept = accept;
  picker.hidden = true;
  picker.setAttribute('data-role', role);
  document.body.append(picker);
  picker.addEventListener('change', async () => {
    const file = picker.files && picker.files[0];
    picker.value = '';  // the same file can be picked again
    if (file) send(await readFile(file, read, role), file);
  });
  // On the document, after the app's own tap handler (on the root).
  document.addEventListener('click', (e) => {
    const hit = e.target instanceof Element ? e.target.closest(`[data-name="${control}"]`) : null;
    if (!hit || !root.contains(hit)) return;
    picker.click();
  });
}
