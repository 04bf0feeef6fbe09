#!/usr/bin/python3
"""The web page on other devices and under rough handling, in headless
Chromium: a page hidden and shown again before Start runs as any other; on a
phone the picture fits, a tap opens the keyboard, and the key row, text that
comes without key codes and a key held while the page lost the keyboard all
give the answers they should; a paste of 200 MB is cut before it reaches the
program; the screen shows the program's dots one to one at every real
device pixel ratio.

Usage: devices_test.py WEB_FOLDER SHOW_SCREEN. Exits 77 (skipped) where the
page was not built or Chromium is missing. With BCV_WEB_SHOTS set to a
folder, the page before Start is saved there at 1280x720 and at 390x844."""

import base64
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import page  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
WHOLE_RUN = open(os.path.join(HERE, "whole_run.app"), "rb").read()
PHONE = dict(width=390, height=844, deviceScaleFactor=3, mobile=True)


def exceptions(browser):
    return [e["params"]["exceptionDetails"] for e in browser.events if e.get("method") == "Runtime.exceptionThrown"]


def to_the_title(browser, title, font):
    browser.evaluate("document.getElementById('start').click()", gesture=True)
    page.wait_for_bands(browser)
    page.end_bands_and_wait_for_title(browser, title, font)


def answers(browser, count):
    """The lines BRINE.APP holds, once it holds the heading and count answers."""
    deadline = time.monotonic() + 10
    while True:
        lines = page.download(browser, "#download")[1].split(b"\r\n")
        if len(lines) > 4 + count:
            return lines[4:4 + count]
        page.check(time.monotonic() < deadline, "BRINE.APP holds %r" % lines)


def test_hidden_before_start(browser, site, title, font):
    """Hidden and shown again before Start, the page draws nothing, and the
    run goes as any other."""
    browser.open(site.url + "index.html")
    for _ in range(2):
        browser.hide()
        time.sleep(0.2)
        browser.show()
        time.sleep(0.2)
    to_the_title(browser, title, font)
    page.type_text(browser, "\rCorvex\r")
    page.check(answers(browser, 1) == [b"Handle: Corvex"], "the answer after the page was hidden")
    page.check(not exceptions(browser), "exceptions: %r" % exceptions(browser))
    print("ok: hidden and shown twice before Start, the page runs as any other")


def tap(browser, x, y):
    for kind, points in (("touchStart", [{"x": x, "y": y}]), ("touchEnd", [])):
        browser.call("Input.dispatchTouchEvent", type=kind, touchPoints=points)
    time.sleep(0.05)


def tap_key(browser, code):
    x, y = browser.evaluate("""(() => {
      const r = document.querySelector('#key-row [data-code=%s]').getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 2];
    })()""" % code)
    tap(browser, x, y)


def virtual_keyboard_text(browser, text):
    """Text as an on-screen keyboard gives it: a keydown of code 229 with no
    key, then the text alone."""
    browser.call("Input.dispatchKeyEvent", type="rawKeyDown", key="Unidentified", windowsVirtualKeyCode=229)
    browser.call("Input.insertText", text=text)
    browser.call("Input.dispatchKeyEvent", type="keyUp", key="Unidentified", windowsVirtualKeyCode=229)


def test_a_phone(browser, site, title, font):
    """At 390x844 with touch: the view fills the width, the key row shows,
    a tap on the picture gives it the keyboard; the key row's Enter passes
    the title, its Backspace and Up edit the handle typed as inserted text
    (Up adds a capital H at a line answer); then Alt held while the page
    loses the keyboard is let go, so the layout's own characters come after
    (an AZERTY A, and Shift 1 as !)."""
    browser.call("Emulation.setDeviceMetricsOverride", **PHONE)
    browser.call("Emulation.setTouchEmulationEnabled", enabled=True)
    try:
        browser.open(site.url + "index.html")
        fits = browser.evaluate("""(() => {
          const v = document.getElementById('view').getBoundingClientRect();
          const row = document.getElementById('key-row').getBoundingClientRect();
          return [v.width, v.height, row.height, document.documentElement.scrollHeight <= innerHeight];
        })()""")
        page.check(abs(fits[0] - 390) < 1 and fits[2] > 0 and fits[3], "on the phone: %r" % fits)
        to_the_title(browser, title, font)
        browser.evaluate("document.getElementById('keys').blur()")
        tap(browser, 195, 400)
        page.check(browser.evaluate("document.activeElement.id") == "keys", "a tap does not give the picture the keys")
        tap_key(browser, "Enter")
        time.sleep(0.5)
        browser.call("Input.insertText", text="Cor,")
        virtual_keyboard_text(browser, "vex/")
        time.sleep(0.2)
        for code in ("Backspace", "ArrowUp", "Enter"):
            tap_key(browser, code)
        page.check(browser.evaluate("document.activeElement.id") == "keys", "the key row took the keys")
        browser.key("rawKeyDown", "AltLeft", "Alt", modifiers=1, key_code=18)
        browser.evaluate("document.getElementById('keys').blur()")
        tap(browser, 195, 400)
        browser.press("KeyQ", "a", "a", 0, 65)
        browser.key("rawKeyDown", "ShiftLeft", "Shift", modifiers=8, key_code=16)
        browser.press("Digit1", "!", "!", 8, 49)
        browser.key("keyUp", "ShiftLeft", "Shift", key_code=16)
        browser.press("Enter", "Enter", "\r", 0, 13)
        got = answers(browser, 2)
        page.check(got == [b"Handle: Cor,vexH", b"First Name: a!"], "the phone's answers: %r" % got)
        print("ok: on a phone the view is %gx%g, a tap gives it the keys, the key row, text without key codes "
              "and keys after Alt was held as the page lost the keyboard give %r" % (fits[0], fits[1], got))
    finally:
        browser.call("Emulation.setTouchEmulationEnabled", enabled=False)
        browser.call("Emulation.clearDeviceMetricsOverride")


BIG_PASTE = """(() => {
  const data = new DataTransfer();
  data.setData('text/plain', 'x'.repeat(200 * 1000 * 1000));
  document.getElementById('keys').dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, cancelable: true }));
  return Module.HEAPU8.length;
})()"""


def test_a_big_paste(browser, site, title, font):
    """200 MB pasted is cut to what the keyboard takes: the program's memory
    stays as it was, nothing is thrown, and the run goes on."""
    browser.open(site.url + "index.html")
    to_the_title(browser, title, font)
    before = browser.evaluate("Module.HEAPU8.length")
    after = browser.evaluate(BIG_PASTE)
    time.sleep(1)
    page.check(not exceptions(browser), "exceptions after the paste: %r" % exceptions(browser))
    page.check(after == before, "the program's memory grew from %d to %d bytes" % (before, after))
    page.type_text(browser, "\rCorvex\r")
    page.check(answers(browser, 1)[0].startswith(b"Handle: "), "no answer after the paste")
    print("ok: a paste of 200 MB leaves the program's memory at %d MB and the run going" % (after >> 20))


# The screen against the view's own dots: the screenshot, in device pixels,
# compared in the page with the canvas at its place, as it was when the shot
# was taken (a shot the canvas changed around is taken again). The title
# screen's cursor blinks in its top row, faster than a large shot is taken:
# the view's rows that show it are left out. The largest difference in a
# colour channel, the view's place in device pixels, and its size; null for
# a shot to take again.
VIEW_DOTS = """(() => {
  %s
  window.viewDotsOf = viewDots;
  window.shotDots = viewDots(document.getElementById('view'));
  return true;
})()""" % page.VIEW_DOTS
SCREEN_AGAINST_VIEW = """((shot) => new Promise((resolve) => {
  const image = new Image();
  image.onload = () => {
    const view = document.getElementById('view'), box = view.getBoundingClientRect();
    const x = Math.round(box.left * devicePixelRatio), y = Math.round(box.top * devicePixelRatio);
    const screen = new OffscreenCanvas(image.width, image.height).getContext('2d');
    screen.drawImage(image, 0, 0);
    const shown = screen.getImageData(x, y, view.width, view.height).data;
    const dots = viewDotsOf(view);
    const belowTheCursor = Math.ceil(view.height * 16 / 400 + 1) * view.width * 4;
    if (dots.some((dot, i) => i >= belowTheCursor && dot !== shotDots[i])) return resolve(null);
    let worst = 0;
    for (let i = belowTheCursor; i < dots.length; ++i) if ((i & 3) !== 3) worst = Math.max(worst, Math.abs(dots[i] - shown[i]));
    resolve([worst, box.left * devicePixelRatio, box.top * devicePixelRatio, view.width, view.height]);
  };
  image.src = 'data:image/png;base64,' + shot;
}))(%s)"""


def screen_against_view(browser):
    for _ in range(10):
        browser.evaluate(VIEW_DOTS)
        shot = browser.call("Page.captureScreenshot", format="png")["data"]
        result = browser.evaluate(SCREEN_AGAINST_VIEW % json.dumps(shot))
        if result:
            return result
    raise AssertionError("the view changed around every screenshot")


def test_sharp_at_device_ratios(site, title, font):
    """Both views, the program's and the card's, at the ratios of real
    displays, whole and not."""
    import devtools
    for view, ratios in (("2d", (1, 1.25, 1.5, 2, 3)), ("webgl", (1.25, 2))):
        for ratio in ratios:
            browser = devtools.Browser(["--force-device-scale-factor=%g" % ratio, "--window-size=800,600"])
            try:
                browser.open(site.url + "index.html?view=" + view)
                page.check(abs(browser.evaluate("devicePixelRatio") - ratio) < 1e-6, "the ratio is not %g" % ratio)
                page.check(browser.evaluate("document.body.dataset.view") == view, "the view is not drawn by " + view)
                to_the_title(browser, title, font)
                time.sleep(0.3)
                result = screen_against_view(browser)
                at = "at a device pixel ratio of %g the %s view of %dx%d at %.2f,%.2f" % (
                    ratio, view, result[3], result[4], result[1], result[2])
                page.check(result[0] <= 2, "%s is shown with a difference of %d from its dots" % (at, result[0]))
                print("ok: %s is on the screen dot for dot (within %d of 255)" % (at, result[0]))
            finally:
                browser.close()


def save_shots(browser, site, folder):
    os.makedirs(folder, exist_ok=True)
    for name, metrics, touch in (("page-1280x720.png", dict(width=1280, height=720, deviceScaleFactor=1, mobile=False), False),
                                 ("page-390x844.png", PHONE, True)):
        browser.call("Emulation.setDeviceMetricsOverride", **metrics)
        browser.call("Emulation.setTouchEmulationEnabled", enabled=touch)
        browser.open(site.url + "index.html")
        time.sleep(0.3)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(base64.b64decode(browser.call("Page.captureScreenshot", format="png")["data"]))
    browser.call("Emulation.setTouchEmulationEnabled", enabled=False)
    browser.call("Emulation.clearDeviceMetricsOverride")
    print("ok: the page before Start saved in " + folder)


def main():
    web, title, font = page.command_line(__doc__)
    import devtools

    site = devtools.Site(web)
    try:
        browser = devtools.Browser()
        try:
            if os.environ.get("BCV_WEB_SHOTS"):
                save_shots(browser, site, os.environ["BCV_WEB_SHOTS"])
            test_hidden_before_start(browser, site, title, font)
            test_a_phone(browser, site, title, font)
            test_a_big_paste(browser, site, title, font)
        finally:
            browser.close()
        test_sharp_at_device_ratios(site, title, font)
    finally:
        site.close()


if __name__ == "__main__":
    main()
