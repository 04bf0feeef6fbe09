#!/usr/bin/python3
"""The web page in headless Chromium (software rendering, all its processes
counted): frames drawn per second, the program's waits per second and CPU
during the colour bands and while the title screen waits, each beside what
the browser alone spends, measured just before, on a canvas of the view's
size drawn at every frame and on a blinking cell, and their ratio with its
goal (at most 1.3 during the bands, 1.5 while waiting); for each of the page's views, the program's (chosen
here, where WebGL renders in software) and the card's (WebGL, forced); the
sizes of the page's files.

Usage: bench/web_bench.py [WEB_FOLDER]  (default build/web, as make web
builds it). Exits 77 where the page is not built or Chromium is missing."""

import gzip
import os
import shutil
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))

import page  # noqa: E402

SECONDS = 10

# Counts the view's draws that change dots, in either kind of canvas, and
# the program's waits (each one yields to the page and back).
COUNT_DRAWS = """(() => {
  window.draws = 0;
  for (const [kind, name] of [[CanvasRenderingContext2D, 'putImageData'], [WebGLRenderingContext, 'drawArrays'],
                              [WebGL2RenderingContext, 'drawArrays']]) {
    const draw = kind.prototype[name];
    kind.prototype[name] = function() { ++window.draws; return draw.apply(this, arguments); };
  }
  window.waits = 0;
  const sleep = Module.page.sleep;
  Module.page.sleep = function() { ++window.waits; return sleep.apply(this, arguments); };
  return true;
})()"""
GOALS = {"bands": 1.3, "waiting": 1.5}


def measure(browser, counter, waits=False):
    """CPU in % of a core, the counter's draws per second over SECONDS and,
    where asked, the program's waits per second."""
    count = "[window.%s || 0, window.waits || 0]" % counter
    (draws, waited), cpu, start = browser.evaluate(count), browser.cpu_seconds(), time.monotonic()
    time.sleep(SECONDS)
    elapsed = time.monotonic() - start
    (draws_after, waited_after) = browser.evaluate(count)
    return (100 * browser.cpu_used(cpu, browser.cpu_seconds()) / elapsed, (draws_after - draws) / elapsed,
            (waited_after - waited) / elapsed if waits else None)


def main():
    web = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "build", "web")
    if not os.path.exists(os.path.join(web, "bcv-app.wasm")):
        print("the web page is not built: make web")
        sys.exit(77)
    if shutil.which("chromium") is None:
        print("chromium is not installed")
        sys.exit(77)
    import devtools

    print("%-14s %9s %9s" % ("file", "bytes", "gzipped"))
    for name in ("index.html", "bcv_page.js", "bcv-app.js", "bcv-app.wasm"):
        data = open(os.path.join(web, name), "rb").read()
        print("%-14s %9d %9d" % (name, len(data), len(gzip.compress(data, 9))))

    site = devtools.Site(web)
    reference = devtools.Site(os.path.join(HERE, "..", "tests", "web", "reference"))
    browser = devtools.Browser()
    try:
        browser.open(site.url + "index.html")
        size = "%dx%d" % tuple(browser.evaluate("[document.getElementById('view').width, document.getElementById('view').height]"))
        print("\n%-48s %11s %8s %8s %6s %5s" % ("over %d s" % SECONDS, "% of a core", "draws/s", "waits/s", "ratio", "goal"))
        for view in ("2d", "webgl"):
            rows = []
            browser.open(reference.url + "frames.html?" + size)
            time.sleep(0.5)
            frames = measure(browser, "drawn")
            rows.append(("browser alone: a %s canvas put every frame" % size,) + frames + (None,))
            page.start(browser, site.url + "index.html?view=" + view, [COUNT_DRAWS])
            browser.wait_for(page.MOST_COLOURS_IN_A_LINE + " >= 6", 30, "the bands")
            bands = measure(browser, "draws", waits=True)
            rows.append(("%s view: the colour bands" % view,) + bands + ("bands",))
            browser.open(reference.url + "blink.html")
            time.sleep(0.5)
            blink = measure(browser, "drawn")
            rows.append(("browser alone: a blinking cell",) + blink + (None,))
            page.start(browser, site.url + "index.html?view=" + view, [COUNT_DRAWS])
            browser.wait_for(page.MOST_COLOURS_IN_A_LINE + " >= 6", 30, "the bands")
            browser.key("rawKeyDown", "ShiftLeft", "Shift", modifiers=8, key_code=16)
            browser.key("keyUp", "ShiftLeft", "Shift", key_code=16)
            time.sleep(1)
            rows.append(("%s view: the title waiting" % view,) + measure(browser, "draws", waits=True) + ("waiting",))
            floor = None
            for what, cpu, fps, waits, goal in rows:
                if goal is None:
                    floor = cpu
                    print("%-48s %11.1f %8.1f" % (what, cpu, fps))
                else:
                    print("%-48s %11.1f %8.1f %8.1f %6.2f %5.1f" % (what, cpu, fps, waits, cpu / floor, GOALS[goal]))
    finally:
        browser.close()
        site.close()
        reference.close()


if __name__ == "__main__":
    main()
