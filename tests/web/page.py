"""The web page under test: its picture and view, its keys, its downloads."""

import base64
import json
import os
import shutil
import subprocess
import sys
import time

import vga_text

WIDTH, HEIGHT = 720, 400

# The answers of a run, then Enter for each question left (28 in all).
ANSWERS = "Corvex\rDave\r5551234567\r070475dnc\rptg\r"
ANSWERED_LINES = 12  # the heading and the lines of those answers
REST = "\r" * 21
SCRIPTED = "5551234567\r070475"  # the masked fields' part of the answers

# The picture as the program drew it for the view, 720x400 dots of R, G, B
# and A bytes, row by row (all black before the start): an expression.
PICTURE = """(document.body.dataset.started !== undefined
    ? new Uint32Array(Module.HEAPU8.buffer, Module._bcv_picture(), 720 * 400)
    : new Uint32Array(720 * 400).fill(0xFF000000))"""

# Dots as base64 text.
BASE64 = """const base64 = (dots) => {
  const bytes = new Uint8Array(dots.buffer, dots.byteOffset, dots.byteLength);
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(text);
};"""

PICTURE_DOTS = "(() => { %s return base64(%s); })()" % (BASE64, PICTURE)

# The view's dots, from a canvas of either kind (the card's keeps what it
# drew): a statement defining viewDots(view).
VIEW_DOTS = """const viewDots = (view) => {
  const copy = new OffscreenCanvas(view.width, view.height).getContext('2d');
  copy.drawImage(view, 0, 0);
  return copy.getImageData(0, 0, view.width, view.height).data;
};"""

# The picture's dots and the view's, as shown at the same moment.
PICTURE_AND_VIEW = """(() => {
  %s
  %s
  const view = document.getElementById('view');
  return [base64(%s), base64(viewDots(view)), view.width, view.height];
})()""" % (BASE64, VIEW_DOTS, PICTURE)

# The most colours any scan line of the picture shows.
MOST_COLOURS_IN_A_LINE = """(() => {
  const data = %s;
  let most = 0;
  for (let y = 0; y < 400; ++y) most = Math.max(most, new Set(data.subarray(y * 720, y * 720 + 720)).size);
  return most;
})()""" % PICTURE


# Watches the picture at every display frame: each time a text row's top
# 12 scan lines (above any cursor) change in columns x0..x1-1, the time and,
# for each of the 25 rows, its hash (0 where all black) and its first lit x.
WATCH_ROWS = """((x0, x1) => {
  window.rowLog = [];
  let last = '';
  function look() {
    const data = %s;
    const rows = [];
    for (let row = 0; row < 25; ++row) {
      let hash = 0, first = -1;
      for (let y = row * 16; y < row * 16 + 12; ++y) {
        for (let x = x0; x < x1; ++x) {
          const dot = data[y * 720 + x];
          if (dot !== 0xFF000000 && (first < 0 || x < first)) first = x;
          hash = (Math.imul(hash, 31) + dot) | 0;
        }
      }
      rows.push([first < 0 ? 0 : hash || 1, first]);
    }
    const key = JSON.stringify(rows);
    if (key !== last) {
      last = key;
      rowLog.push([performance.now(), rows]);
    }
    requestAnimationFrame(look);
  }
  requestAnimationFrame(look);
  return true;
})(%%d, %%d)""" % PICTURE


def row_log(browser):
    """The changes watched: (time in ms, [(hash, first lit x) of each row])."""
    return browser.evaluate("rowLog")


# Notes each tone of the bell: its frequency, length and whether the page's
# audio runs (it does only after a user gesture).
WATCH_TONES = """(() => {
  window.tones = [];
  const start = OscillatorNode.prototype.start, stop = OscillatorNode.prototype.stop;
  OscillatorNode.prototype.start = function() {
    this.startedAt = this.context.currentTime;
    tones.push({ frequency: this.frequency.value, running: this.context.state === 'running' });
    return start.apply(this, arguments);
  };
  OscillatorNode.prototype.stop = function(when) {
    tones[tones.length - 1].seconds = when - this.startedAt;
    return stop.apply(this, arguments);
  };
  return true;
})()"""


class Picture:
    def __init__(self, rgba):
        self.rgba = rgba

    def at(self, x, y):
        i = (y * WIDTH + x) * 4
        return self.rgba[i] << 16 | self.rgba[i + 1] << 8 | self.rgba[i + 2]


def sharp_taps(source, target):
    """Each target dot along an axis as the source dots it mixes, (first,
    second, weight of the second): the source enlarged by the whole factor
    that reaches the target's size, with nearest dots, then filtered
    linearly to the target's size."""
    factor = -(-target // source)
    enlarged = source * factor
    taps = []
    for i in range(target):
        at = max(0.0, (i + 0.5) * enlarged / target - 0.5)
        low = min(int(at), enlarged - 1)
        high = min(low + 1, enlarged - 1)
        taps.append((low // factor, high // factor, at - low))
    return taps


def sharp_view_error(browser):
    """The largest difference, in any colour channel, between the view and
    the picture scaled sharp to the view's size; the size."""
    picture, view, width, height = browser.evaluate(PICTURE_AND_VIEW)
    picture, view = base64.b64decode(picture), base64.b64decode(view)
    columns, rows = sharp_taps(WIDTH, width), sharp_taps(HEIGHT, height)
    worst = 0
    for y, (top, bottom, down) in enumerate(rows):
        for x, (left, right, across) in enumerate(columns):
            for channel in range(3):
                def dot(px, py):
                    return picture[(py * WIDTH + px) * 4 + channel]
                upper = dot(left, top) * (1 - across) + dot(right, top) * across
                lower = dot(left, bottom) * (1 - across) + dot(right, bottom) * across
                expected = upper * (1 - down) + lower * down
                worst = max(worst, abs(view[(y * width + x) * 4 + channel] - expected))
    return worst, (width, height)


def picture(browser):
    return Picture(base64.b64decode(browser.evaluate(PICTURE_DOTS)))


def start(browser, url, before_start=()):
    """Opens the page, runs the scripts given, and clicks Start as a user does."""
    browser.open(url)
    for script in before_start:
        browser.evaluate(script)
    browser.evaluate("document.getElementById('start').click()", gesture=True)


# KeyboardEvent.code, key and Windows key code of the characters typed.
def key_of(c):
    if c == "\r":
        return "Enter", "Enter", 13
    if c.isdigit():
        return "Digit" + c, c, ord(c)
    if c.isalpha():
        return "Key" + c.upper(), c, ord(c.upper())
    if c == " ":
        return "Space", " ", 32
    raise ValueError(c)


def type_text(browser, text, pause=0.02):
    for c in text:
        code, key, key_code = key_of(c)
        modifiers = 8 if c.isupper() else 0  # Shift
        if modifiers:
            browser.key("rawKeyDown", "ShiftLeft", "Shift", modifiers=modifiers, key_code=16)
        browser.press(code, key, c, modifiers, key_code)
        if modifiers:
            browser.key("keyUp", "ShiftLeft", "Shift", key_code=16)
        time.sleep(pause)


def download(browser, button, seconds=20):
    """Clicks a download button (a CSS selector); the name and bytes of the
    file it saved."""
    folder = os.path.join(browser.downloads, str(time.monotonic_ns()))
    os.mkdir(folder)
    browser.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=folder)
    browser.evaluate("document.querySelector(%s).click()" % json.dumps(button))
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        names = os.listdir(folder)
        if names and not any(n.endswith(".crdownload") for n in names):
            with open(os.path.join(folder, names[0]), "rb") as f:
                return names[0], f.read()
        time.sleep(0.05)
    raise AssertionError("nothing downloaded by " + button)


def skip(reason):
    """Ends the test as skipped (CTest's code 77)."""
    print("SKIPPED: " + reason)
    sys.exit(77)


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def wait_for_bands(browser):
    browser.wait_for(MOST_COLOURS_IN_A_LINE + " >= 6", 30, "a scan line of several colours")


def end_bands_and_wait_for_title(browser, title, font):
    browser.key("rawKeyDown", "ShiftLeft", "Shift", modifiers=8, key_code=16)
    browser.key("keyUp", "ShiftLeft", "Shift", key_code=16)
    deadline = time.monotonic() + 10
    while True:
        mismatch = vga_text.cell_mismatch(picture(browser), title, font)
        if mismatch is None:
            return
        check(time.monotonic() < deadline, "title cell %d,%d differs from the font" % mismatch)
        time.sleep(0.1)


def command_line(usage):
    """The tests' arguments, WEB_FOLDER SHOW_SCREEN; skips where the page was
    not built or Chromium is missing. The folder, the title screen and the
    font to check it by."""
    if len(sys.argv) != 3:
        sys.exit(usage)
    web, show_screen = sys.argv[1], sys.argv[2]
    if not os.path.exists(os.path.join(web, "bcv-app.wasm")):
        skip("the web page is not built (make web needs emscripten)")
    if shutil.which("chromium") is None:
        skip("chromium is not installed")
    title = vga_text.page_of_dump(subprocess.run([show_screen, "title", "--dump"], check=True,
                                                 capture_output=True, text=True).stdout)
    return web, title, vga_text.glyphs()
