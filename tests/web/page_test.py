#!/usr/bin/python3
"""The web page in headless Chromium, driven through the DevTools protocol:
the bands, the title screen dot by dot against the font and the view scaled
sharp from it, keys that become the answers, the application file kept over
a reload and downloaded byte-exact after a whole run, a key script chosen or
dropped before the run, the times of the intro and the scroller, a hidden
page holding the run, Ctrl-Break, the bell, the end with its code, the
layout at three window sizes, the page opened as a file or served without
its .wasm, the size of the page's code, and its cost while waiting and
during the bands.

Usage: page_test.py WEB_FOLDER SHOW_SCREEN. Exits 77 (skipped) where the page
was not built or Chromium is missing."""

import gzip
import json
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import page  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))



# The times of the intro and the scroller, from their delays.
RISE_MS = 24 * 60  # the credit from row 25 to row 1, a frame every 60 ms
FLASH_MS = 60 + 4 * 140 + 500  # from the credit at row 1 to the logo
CROSSING_MS = 75 * 50  # the scroller's credit from column 76 to column 1
CREDIT_X = (25 * 9, 46 * 9)  # the credit's columns 26 to 46
SCROLL_ROW = 9  # row 10, from 0
PASTE = "x" * 2000
# The operator's report box: its red across the top scan line of row 19.
REPORT_BOX_SHOWN = """(() => {
  const line = %s.subarray(18 * 16 * 720, (18 * 16 + 1) * 720);
  return line.filter((dot) => dot === 0xFF0000AA).length > 600;
})()""" % page.PICTURE


def within_3_percent(measured, expected, what):
    error = 100 * (measured - expected) / expected
    print("   %s: %.0f ms for %d ms, %+.1f %%" % (what, measured, expected, error))
    page.check(abs(error) <= 3, "%s took %.0f ms, not %d ms within 3 %%" % (what, measured, expected))


def credit_row(rows):
    """The row (from 1) of the credit where it stands alone in its columns."""
    lit = [row for row in range(25) if rows[row][0] != 0]
    return lit[0] + 1 if len(lit) == 1 else None


def wait_for_credit_row(browser, highest):
    """Waits until the credit has risen to the row highest or above."""
    deadline = time.monotonic() + 10
    while True:
        log = page.row_log(browser)
        row = credit_row(log[-1][1]) if log else None
        if row is not None and row <= highest:
            return
        page.check(time.monotonic() < deadline, "the credit does not rise to row %d" % highest)
        time.sleep(0.02)


def first_time(log, test, after=0):
    return next(t for t, rows in log if t > after and test(rows))


def paste(browser, text):
    browser.evaluate("""(() => {
      const data = new DataTransfer();
      data.setData('text/plain', %s);
      document.getElementById('keys').dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, cancelable: true }));
      return true;
    })()""" % json.dumps(text))


def ctrl_c(browser):
    browser.key("rawKeyDown", "ControlLeft", "Control", modifiers=2, key_code=17)
    browser.press("KeyC", "c", "", 2, 67)
    browser.key("keyUp", "ControlLeft", "Control", key_code=17)


def cpu_share(browser, seconds):
    """The browser's CPU use over seconds, all its processes, in % of a core."""
    before, start = browser.cpu_seconds(), time.monotonic()
    time.sleep(seconds)
    return 100 * browser.cpu_used(before, browser.cpu_seconds()) / (time.monotonic() - start)


def browser_costs(browser, reference):
    """What the browser itself spends on a blinking cell and on a canvas
    drawn anew at every frame: the floor under the page's own costs. The
    page's costs are held to multiples of these, measured just before on the
    same machine, which its other load slows alike."""
    costs = {}
    for name in ("blink", "frames"):
        browser.open(reference.url + name + ".html")
        time.sleep(0.5)
        costs[name] = cpu_share(browser, 3)
    return costs


def check_the_view(browser, view):
    """The view, drawn by the program or by the card (view is "2d" or
    "webgl"), shows the picture scaled sharp, as the window does, at the
    page's size and at a smaller one."""
    kind = browser.evaluate("document.body.dataset.view")
    page.check(kind == view, "the view is drawn by %s, not %s" % (kind, view))
    for size in (None, (640, 480)):
        if size:
            browser.call("Emulation.setDeviceMetricsOverride", width=size[0], height=size[1],
                         deviceScaleFactor=1, mobile=False)
            time.sleep(0.5)
        worst, shown = page.sharp_view_error(browser)
        at = "the %s view at %dx%d" % ((view,) + shown)
        page.check(worst <= 3, "%s differs by %d from the picture scaled sharp" % (at, worst))
        print("ok: %s is the picture scaled sharp (within %.1f of 255)" % (at, worst))
    browser.call("Emulation.clearDeviceMetricsOverride")


# Loses the view's WebGL context, as a reset graphics card does.
LOSE_THE_CARD = """(() => {
  const view = document.getElementById('view');
  (view.getContext('webgl2') || view.getContext('webgl')).getExtension('WEBGL_lose_context').loseContext();
  return true;
})()"""


def test_the_cards_view(browser, site, title, font):
    """A WebGL renderer in software (here SwiftShader) leaves the view to the
    program; the address can give it to the card all the same. A card lost
    hands the view back to the program."""
    page.check(browser.evaluate("document.body.dataset.view") == "2d", "the view is given to a WebGL renderer in software")
    page.start(browser, site.url + "index.html?view=webgl")
    page.wait_for_bands(browser)
    page.end_bands_and_wait_for_title(browser, title, font)
    check_the_view(browser, "webgl")
    browser.evaluate(LOSE_THE_CARD)
    browser.wait_for("document.body.dataset.view === '2d'", 5, "the program to take the view over")
    time.sleep(0.3)
    check_the_view(browser, "2d")


# Where the page's parts stand: whether it scrolls, the bar's parts below
# the window, the boxes of the stage and of the view, and the view's dots.
LAYOUT = """(() => {
  const box = (id) => { const r = document.getElementById(id).getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; };
  const root = document.documentElement, view = document.getElementById('view');
  const cut = [...document.getElementById('bar').children]
      .filter((part) => !part.hidden && part.getBoundingClientRect().bottom > innerHeight)
      .map((part) => part.id || part.className);
  return { scrolls: root.scrollHeight > innerHeight || root.scrollWidth > innerWidth, cut,
           stage: box('stage'), view: box('view'), dots: [view.width, view.height], ratio: devicePixelRatio };
})()"""


# The window sizes the layout is checked at, and whether each is a phone's
# (touch, a coarse pointer, the key row shown).
SIZES = ((800, 600, False), (1024, 768, False), (1280, 720, False), (390, 844, True))


def layouts(browser):
    """At each size: the page does not scroll, the bar is whole, and the view
    is the largest 4:3 box the stage holds, in the display's own dots. The
    layouts by size."""
    seen = {}
    for width, height, phone in SIZES:
        browser.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                     deviceScaleFactor=1, mobile=phone)
        browser.call("Emulation.setTouchEmulationEnabled", enabled=phone)
        time.sleep(0.3)
        at = "at %dx%d" % (width, height)
        layout = seen[width, height] = browser.evaluate(LAYOUT)
        page.check(not layout["scrolls"], "the page scrolls " + at)
        page.check(not layout["cut"], "the bar's %s cut off %s" % (layout["cut"], at))
        sx, sy, sw, sh = layout["stage"]
        vx, vy, vw, vh = layout["view"]
        page.check(sx - 0.5 <= vx and sy - 0.5 <= vy and vx + vw <= sx + sw + 0.5 and vy + vh <= sy + sh + 0.5,
                   "the view %r is not inside the stage %r %s" % (layout["view"], layout["stage"], at))
        page.check(abs(vw * 3 - vh * 4) <= 4 and (abs(vw - sw) < 1 or abs(vh - sh) < 1),
                   "the view %r does not fill the stage %r at 4:3 %s" % (layout["view"], layout["stage"], at))
        # The box's edges snap to whole dots.
        page.check(all(abs(dots - size * layout["ratio"]) <= 1 for dots, size in zip(layout["dots"], (vw, vh))),
                   "the view holds %r dots in a box of %r %s" % (layout["dots"], layout["view"], at))
    browser.call("Emulation.setTouchEmulationEnabled", enabled=False)
    browser.call("Emulation.clearDeviceMetricsOverride")
    return seen


def check_the_layout_holds(browser, before, when):
    """The view stands where it stood before the start, at every size."""
    for size, layout in layouts(browser).items():
        page.check(layout["view"] == before[size]["view"],
                   "at %dx%d the view moved from %r to %r %s" % (size + (before[size]["view"], layout["view"], when)))
    print("ok: at %s the page does not scroll, the bar is whole, the view fills what is left at 4:3 "
          "and stands where it stood before the start %s" % (", ".join("%dx%d" % s[:2] for s in SIZES), when))


def test_load_failures(browser, web):
    """Opened as a file, the page says it is to be served over http; served
    without its .wasm, it says the program did not load."""
    import devtools
    browser.call("Page.navigate", url="file://" + os.path.abspath(web) + "/index.html")
    shown = "document.body.dataset.failed !== undefined && document.getElementById('start').hidden"
    browser.wait_for(shown, 10, "the page opened as a file to say so")
    text = browser.evaluate("document.getElementById('problem').innerText")
    page.check("opened as a file" in text and "served over http" in text and "make serve" in text,
          "opened as a file, the page says " + repr(text))
    print("ok: opened as a file, the page says: " + text)

    folder = tempfile.mkdtemp(prefix="bcv-no-wasm-")
    site = devtools.Site(folder)
    try:
        for name in ("index.html", "zip_file.js", "bcv_page.js", "bcv-app.js"):
            shutil.copy(os.path.join(web, name), folder)
        browser.call("Page.navigate", url=site.url + "index.html")
        browser.wait_for(shown, 10, "the page without its .wasm to say so")
        text = browser.evaluate("document.getElementById('problem').innerText")
        page.check(text.startswith("The program did not load: "), "without its .wasm the page says " + repr(text))
        print("ok: without its .wasm, the page says: " + text)
    finally:
        site.close()
        shutil.rmtree(folder)


def test_bands_title_answers_and_reload(browser, site, title, font, costs):
    browser.open(site.url + "index.html")
    before = layouts(browser)
    browser.evaluate("document.getElementById('start').click()", gesture=True)
    page.wait_for_bands(browser)
    first = page.picture(browser)
    time.sleep(0.15)
    page.check(page.picture(browser).rgba != first.rgba, "the bands do not move at the default speed")
    print("ok: the bands change within a scan line and move")
    bands = cpu_share(browser, 3)
    print("   the bands cost %.1f %% of a core; the browser alone drawing such frames %.1f %%"
          % (bands, costs["frames"]))
    page.check(bands < 4 * costs["frames"], "the bands cost %.1f %% of a core" % bands)

    page.end_bands_and_wait_for_title(browser, title, font)
    print("ok: the title screen shows every cell dot by dot in the VGA font")
    check_the_view(browser, "2d")
    idle = cpu_share(browser, 3)
    print("ok: waiting for a key costs %.2f %% of a core; the browser alone blinking a cell %.2f %%"
          % (idle, costs["blink"]))
    page.check(idle < 2.5 * costs["blink"], "waiting costs %.2f %% of a core" % idle)

    page.type_text(browser, "\r" + page.ANSWERS)
    expected = open(os.path.join(HERE, "whole_run.app"), "rb").read()
    answered = b"".join(expected.splitlines(True)[:page.ANSWERED_LINES])
    browser.wait_for("document.getElementById('download').disabled === false", 10, "the download button")
    deadline = time.monotonic() + 10
    while page.download(browser, "#download")[1] != answered:
        page.check(time.monotonic() < deadline, "the answers typed are not in BRINE.APP")
    print("ok: keys sent to the page become the answers in BRINE.APP")
    check_the_layout_holds(browser, before, "with BRINE.APP to download")

    browser.call("Page.reload")
    browser.wait_for("document.body.dataset.ready !== undefined && "
                     "document.body.dataset.keptListed === '1'", 15,
                     "the application kept, listed after the reload")
    name, kept = page.download(browser, "#kept-list .kept-download")
    page.check(name == "BRINE.APP", "downloaded as " + name)
    page.check(kept == answered, "after the reload BRINE.APP holds %r" % kept)
    print("ok: a reload keeps the answers given")


def test_whole_run_with_a_key_script(browser, site, title, font):
    """A key script given before the start answers the masked fields (the
    phone numbers and the date of birth); the rest is typed. One is chosen,
    then another dropped on the page, which the run takes."""
    folder = tempfile.mkdtemp(prefix="bcv-script-")
    try:
        chosen, dropped = os.path.join(folder, "wrong.txt"), os.path.join(folder, "answers.txt")
        with open(chosen, "w") as f:
            f.write("9999999999\r")
        with open(dropped, "w") as f:
            f.write(page.SCRIPTED)
        browser.open(site.url + "index.html")
        before = layouts(browser)
        document = browser.call("DOM.getDocument")
        node = browser.call("DOM.querySelector", nodeId=document["root"]["nodeId"], selector="#script")
        browser.call("DOM.setFileInputFiles", files=[chosen], nodeId=node["nodeId"])
        browser.wait_for("document.getElementById('script-name').textContent.includes('wrong.txt')", 5,
                         "the key script chosen")
        files = {"items": [], "files": [dropped], "dragOperationsMask": 1}
        for kind in ("dragEnter", "dragOver", "drop"):
            browser.call("Input.dispatchDragEvent", type=kind, x=400, y=300, data=files)
        browser.wait_for("document.getElementById('script-name').textContent.includes('answers.txt')", 5,
                         "the key script dropped")
        browser.evaluate(page.WATCH_ROWS % (0, page.WIDTH))
        browser.evaluate("document.getElementById('start').click()", gesture=True)
        page.wait_for_bands(browser)
        page.end_bands_and_wait_for_title(browser, title, font)
        page.type_text(browser, "\r" + page.ANSWERS.replace(page.SCRIPTED, "") + page.REST)
        browser.wait_for("document.body.dataset.exitCode !== undefined", 60, "the end of the run")
        code = browser.evaluate("document.body.dataset.exitCode")
        page.check(code == "0", "the run ended with " + code)
        check_the_layout_holds(browser, before, "after the end")
        _, application = page.download(browser, "#download")
        expected = open(os.path.join(HERE, "whole_run.app"), "rb").read()
        page.check(application == expected, "BRINE.APP after a whole run: %r" % application)
        print("ok: a whole run, partly answered by a key script dropped on the page, downloads BRINE.APP byte-exact (%d lines)"
              % application.count(b"\r\n"))
        # The scroller's credit starts in column 76 and reaches column 1.
        starts = [(t, rows[SCROLL_ROW][1]) for t, rows in page.row_log(browser)]
        at_1 = first_time(page.row_log(browser), lambda rows: 0 <= rows[SCROLL_ROW][1] < 9,
                          max(t for t, x in starts if 75 * 9 <= x < 76 * 9))
        at_76 = max(t for t, x in starts if 75 * 9 <= x < 76 * 9 and t < at_1)
        print("ok: the scroller keeps its time")
        within_3_percent(at_1 - at_76, CROSSING_MS, "the scroller's credit across the row")
    finally:
        shutil.rmtree(folder)


def test_intro_times(browser, site):
    page.start(browser, site.url + "index.html", [page.WATCH_ROWS % CREDIT_X])
    page.wait_for_bands(browser)
    log = page.row_log(browser)
    at_25 = first_time(log, lambda rows: credit_row(rows) == 25)
    at_1 = first_time(log, lambda rows: credit_row(rows) == 1)
    logo = first_time(log, lambda rows: credit_row(rows) != 1, at_1)
    print("ok: the intro keeps its times")
    within_3_percent(at_1 - at_25, RISE_MS, "the credit's rise")
    within_3_percent(logo - at_1, FLASH_MS, "the flash")


def test_hidden_tab_and_ctrl_break(browser, site):
    """A hidden page holds the run and goes on where it stood; Ctrl-C in the
    intro is Ctrl-Break, whose report box waits for a key."""
    page.start(browser, site.url + "index.html", [page.WATCH_ROWS % CREDIT_X])
    wait_for_credit_row(browser, 20)
    browser.hide()
    hidden_at = credit_row(page.row_log(browser)[-1][1])
    time.sleep(2)
    page.check(browser.evaluate("document.hidden"), "the page is not hidden behind the new tab")
    browser.show()
    browser.wait_for("rowLog.length > %d" % len(page.row_log(browser)), 5, "the credit to go on")
    shown_at = credit_row(page.row_log(browser)[-1][1])
    page.check(shown_at is not None and hidden_at - 2 <= shown_at <= hidden_at,
          "hidden with the credit at row %d, shown again at row %s" % (hidden_at, shown_at))
    print("ok: hidden for 2 s at row %d of the credit's rise, it goes on at row %d" % (hidden_at, shown_at))

    # The break is seen at the intro's next check (the flash), which drops
    # the keys typed before it; then the box waits.
    ctrl_c(browser)
    browser.wait_for(REPORT_BOX_SHOWN, 5, "the report box")
    time.sleep(1)
    page.check(browser.evaluate("document.body.dataset.exitCode") is None, "the report box did not wait for a key")
    page.type_text(browser, "x")
    browser.wait_for("document.body.dataset.exitCode !== undefined", 10, "the end after the report box")
    end = browser.evaluate("document.getElementById('end').textContent")
    page.check(browser.evaluate("document.body.dataset.exitCode") == "255", "Ctrl-Break ends with " + end)
    page.check(browser.evaluate("document.getElementById('download').disabled"), "BRINE.APP was written")
    print("ok: Ctrl-C in the intro is Ctrl-Break: the report box waits for a key, then " + end)


def test_speed_from_the_address(browser, site):
    page.start(browser, site.url + "index.html?speed=0")
    page.wait_for_bands(browser)
    time.sleep(0.2)
    first = page.picture(browser)
    time.sleep(0.15)
    second = page.picture(browser)
    for y in range(400):
        for x in range(9 if y < 16 else 0, 720):  # the cursor blinks in the top left cell
            page.check(first.at(x, y) == second.at(x, y), "at speed 0 dot %d,%d moved" % (x, y))
    print("ok: at speed 0 the bands stand still")

    # Pasted keys beyond what the keyboard buffer holds ring the bell; the
    # first of them dismisses the report after the intro.
    page.start(browser, site.url + "index.html?speed=fast", [page.WATCH_TONES])
    for _ in range(3):
        paste(browser, PASTE)
        time.sleep(0.1)
    browser.wait_for("document.body.dataset.exitCode !== undefined", 20, "the end of the run")
    end = browser.evaluate("document.getElementById('end').textContent")
    page.check(end == "Exit code 1: bcv-app: Illegal bar speed!", "the end shows " + repr(end))
    print("ok: an illegal bar speed ends with code 1: " + end)
    tones = browser.evaluate("tones")
    page.check(len(tones) >= 1, "no bell for the keys beyond the buffer")
    tone = tones[0]
    page.check(tone["running"] and tone["frequency"] == 800 and abs(tone["seconds"] - 0.15) < 0.01,
          "the bell: %r" % tone)
    print("ok: the bell rings, %d Hz for %.0f ms, after the user's click" % (tone["frequency"], tone["seconds"] * 1000))


def main():
    web, title, font = page.command_line(__doc__)
    import devtools

    sizes = {name: len(gzip.compress(open(os.path.join(web, name), "rb").read(), 9))
             for name in ("bcv-app.wasm", "bcv-app.js", "bcv_page.js", "zip_file.js", "index.html")}
    print("ok: gzipped, the .wasm %d bytes, the loader %d, the page's scripts %d and %d, the page %d"
          % tuple(sizes[name] for name in ("bcv-app.wasm", "bcv-app.js", "bcv_page.js", "zip_file.js", "index.html")))
    page.check(sum(sizes.values()) < 120 * 1024, "the page's code is %d bytes gzipped" % sum(sizes.values()))

    site = devtools.Site(web)
    reference = devtools.Site(os.path.join(HERE, "reference"))
    browser = devtools.Browser()
    try:
        test_load_failures(browser, web)
        costs = browser_costs(browser, reference)
        test_bands_title_answers_and_reload(browser, site, title, font, costs)
        test_the_cards_view(browser, site, title, font)
        test_whole_run_with_a_key_script(browser, site, title, font)
        test_intro_times(browser, site)
        test_hidden_tab_and_ctrl_break(browser, site)
        test_speed_from_the_address(browser, site)
    finally:
        browser.close()
        site.close()
        reference.close()


if __name__ == "__main__":
    main()
