"""Contact sheet: every picture with its name on one page, screenshotted with headless Chromium."""

import html
import os
import shutil
import subprocess
import tempfile

COLUMNS = 24
CELL = 104          # cell width in CSS pixels
CELL_HEIGHT = 120
GAP = 6
PHONE_PER_SECTION = 12


def phone_sample(items):
    step = max(1, len(items) // PHONE_PER_SECTION)
    return items[::step][:PHONE_PER_SECTION]


def write_html(path, data_dir, sections, columns=COLUMNS):
    """sections: (title, [(picture id, name, file below data/)])."""
    rel = os.path.relpath(data_dir, os.path.dirname(path))
    parts = ["<!doctype html><meta charset='utf-8'><style>",
             "body{margin:0;padding:16px;background:#20242E;color:#E8ECF4;font:11px DejaVu Sans,sans-serif}",
             "h2{margin:14px 4px 6px;font-size:17px;color:#FFC83D}",
             ".grid{display:grid;grid-template-columns:repeat(%d,%dpx);gap:%dpx}" % (columns, CELL, GAP),
             ".c{background:#2C3240;border-radius:8px;padding:4px;text-align:center;height:%dpx;box-sizing:border-box}"
             % CELL_HEIGHT,
             ".c img{width:64px;height:64px;display:block;margin:0 auto 3px}",
             ".c span{display:block;line-height:1.12;max-height:37px;overflow:hidden}",
             ".s{display:flex;flex-wrap:wrap;gap:10px;align-items:center;margin:4px}.s img{border-radius:6px;background:#2C3240}",
             "</style><body>"]
    for title, items in sections:
        parts.append("<h2>%s (%d)</h2><div class='grid'>" % (html.escape(title), len(items)))
        for pid, name, file in items:
            parts.append("<div class='c'><img src='%s/%s' alt=''><span>%s</span></div>"
                         % (rel, html.escape(file), html.escape(name)))
        parts.append("</div>")
    # Phone-size previews: how a picture reads at card and panel sizes, a spread of each section.
    parts.append("<h2>At phone sizes (48 px and 28 px)</h2><div class='s'>")
    for title, items in sections:
        for pid, name, file in phone_sample(items):
            parts.append("<img src='%s/%s' width='48' height='48'><img src='%s/%s' width='28' height='28'>"
                         % (rel, html.escape(file), rel, html.escape(file)))
    parts.append("</div></body>")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(parts))


def screenshot(html_path, png_path, width, height):
    browser = shutil.which("chromium") or shutil.which("chromium-browser")
    if not browser:
        print("contact sheet: chromium not found, screenshot skipped")
        return False
    with tempfile.TemporaryDirectory() as profile:
        cmd = [browser, "--headless", "--disable-gpu", "--no-sandbox", "--hide-scrollbars",
               "--disable-quic", "--no-first-run", "--disable-background-networking",
               "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile,
               "--allow-file-access-from-files",
               "--screenshot=" + os.path.abspath(png_path), "--window-size=%d,%d" % (width, height),
               "file://" + os.path.abspath(html_path)]
        subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
    return True
