#!/usr/bin/python3
"""The web page's files in headless Chromium: a run where the browser's
storage is missing or refuses, and one where it fails during the run, still
has every answer to download; every run's BRINE.APP is kept over reloads,
its last line included, listed with its handle and whether it is complete,
each to download or delete; the upload packed at the end is a ZIP that
Python's zipfile opens, holding BRINE.APP and the files added.

Usage: files_test.py WEB_FOLDER SHOW_SCREEN. Exits 77 (skipped) where the
page was not built or Chromium is missing."""

import io
import os
import shutil
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import page  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
WHOLE_RUN = open(os.path.join(HERE, "whole_run.app"), "rb").read()
ANSWERED = b"".join(WHOLE_RUN.splitlines(True)[:page.ANSWERED_LINES])
FIRST_ANSWERS, LATER_ANSWERS = "Corvex\rDave\r", "5551234567\r070475dnc\rptg\r"
assert FIRST_ANSWERS + LATER_ANSWERS == page.ANSWERS

# The page's own note: its text, and how many times it was told.
NOTE = """(() => {
  if (!window.notesTold) {
    window.notesTold = 0;
    new MutationObserver(() => ++window.notesTold).observe(document.getElementById('note-text'), { childList: true });
  }
  return [document.getElementById('note').hidden ? '' : document.getElementById('note-text').textContent, notesTold];
})()"""

# BRINE.APP as the program has written it, in the page's own file system.
WRITTEN_LINES = "(() => { try { return FS.readFile('/home/web_user/BRINE.APP').filter((b) => b === 10).length; } " \
                "catch (e) { return -1; } })()"


class Run:
    def __init__(self, browser, site, title, font):
        self.browser, self.site, self.title, self.font = browser, site, title, font

    def to_the_questions(self):
        """Starts the page that is open and passes the bands and the title."""
        self.browser.evaluate("document.getElementById('start').click()", gesture=True)
        page.wait_for_bands(self.browser)
        page.end_bands_and_wait_for_title(self.browser, self.title, self.font)
        page.type_text(self.browser, "\r")

    def whole(self):
        self.to_the_questions()
        page.type_text(self.browser, page.ANSWERS + page.REST)

    def wait_for_lines(self, lines):
        self.browser.wait_for(WRITTEN_LINES + " >= %d" % lines, 20, "%d lines written" % lines)

    def wait_for_the_end(self):
        self.browser.wait_for("document.body.dataset.exitCode !== undefined", 60, "the end of the run")
        code = self.browser.evaluate("document.body.dataset.exitCode")
        page.check(code == "0", "the run ended with " + code)


# Storage that is missing, or refuses, from the page's first script on.
WITHOUT_STORAGE = (
    ("missing", "Object.defineProperty(window, 'indexedDB', { value: undefined })"),
    ("refused", "Object.defineProperty(window, 'indexedDB', { get() { throw new DOMException('denied', 'SecurityError'); } })"),
    ("opened in error", """IDBFactory.prototype.open = function() {
      const request = { error: new DOMException('no room', 'UnknownError') };
      setTimeout(() => request.onerror && request.onerror());
      return request;
    }"""),
)


def test_without_storage(run, web):
    """The page runs, says in one line that BRINE.APP is not kept over a
    reload, and a whole run downloads byte-exact; the upload it packs at the
    end holds BRINE.APP and the files added, chosen and dropped."""
    browser = run.browser
    for name, script in WITHOUT_STORAGE:
        added = browser.call("Page.addScriptToEvaluateOnNewDocument", source=script)["identifier"]
        try:
            browser.open(run.site.url + "index.html")
            page.check(not browser.evaluate("document.getElementById('start').hidden"), "no Start with storage " + name)
            note, told = browser.evaluate(NOTE)
            page.check("lost on a reload" in note and "download it" in note,
                       "with storage %s the page says %r" % (name, note))
            print("ok: with storage %s the page runs and says: %s" % (name, note))
            if name == "missing":
                run.whole()
                run.wait_for_the_end()
                _, application = page.download(browser, "#download")
                page.check(application == WHOLE_RUN, "BRINE.APP without storage: %r" % application)
                print("ok: a whole run without storage downloads BRINE.APP byte-exact (39 lines)")
                check_the_pack(browser, web)
        finally:
            browser.call("Page.removeScriptToEvaluateOnNewDocument", identifier=added)


def check_the_pack(browser, web):
    page.check(not browser.evaluate("document.getElementById('pack').hidden"), "no pack offered at the end")
    folder = tempfile.mkdtemp(prefix="bcv-pack-")
    try:
        chosen = {"ART.ANS": bytes(range(256)) * 40, "NFO.TXT": b"a group of one\r\n"}
        dropped = {"b\u00e4r.png": bytes(reversed(range(256))) * 3}
        for files in (chosen, dropped):
            for name, data in files.items():
                with open(os.path.join(folder, name), "wb") as f:
                    f.write(data)
        document = browser.call("DOM.getDocument")
        node = browser.call("DOM.querySelector", nodeId=document["root"]["nodeId"], selector="#pack-files")
        browser.call("DOM.setFileInputFiles", files=[os.path.join(folder, n) for n in chosen], nodeId=node["nodeId"])
        drop = {"items": [], "files": [os.path.join(folder, n) for n in dropped], "dragOperationsMask": 1}
        for kind in ("dragEnter", "dragOver", "drop"):
            browser.call("Input.dispatchDragEvent", type=kind, x=400, y=300, data=drop)
        browser.wait_for("document.getElementById('pack-list').children.length === 4", 5, "the files added")
        name, data = page.download(browser, "#pack-download")
        page.check(name == "CO-BCV.ZIP", "the pack is named " + name)
        with zipfile.ZipFile(io.BytesIO(data)) as packed:
            page.check(packed.testzip() is None, "a file's CRC in the ZIP is wrong")
            contents = {info.filename: packed.read(info) for info in packed.infolist()}
        expected = dict(chosen, **dropped, **{"BRINE.APP": WHOLE_RUN})
        page.check(contents == expected, "the ZIP holds %r" % {n: len(d) for n, d in contents.items()})
        print("ok: the upload packed at the end, %s, holds BRINE.APP byte-exact and the %d files chosen or dropped"
              % (name, len(chosen) + len(dropped)))
    finally:
        shutil.rmtree(folder)


# Storage failing during a run: each case's fault, made before the page
# opens or once the first answers are kept. Chromium holds to a quota set
# before the page's origin first uses its storage: that case comes first.
def clear_site_data(browser):
    browser.call("Storage.clearDataForOrigin", origin=browser.origin, storageTypes="indexeddb")


def break_put(browser):
    browser.evaluate("IDBObjectStore.prototype.put = function() { throw new DOMException('broken', 'UnknownError'); }")


def quota_of_8_bytes(browser):
    browser.call("Storage.overrideQuotaForOrigin", origin=browser.origin, quotaSize=8)


FAILURES = (
    ("a quota of 8 bytes", quota_of_8_bytes, None),
    ("the site data cleared", None, clear_site_data),
    ("put() throwing", None, break_put),
)


def test_storage_failing_during_a_run(run):
    """The run goes on, the download has every answer, and the page says once
    that the copy in the browser stopped."""
    browser = run.browser
    browser.origin = run.site.url.rstrip("/")
    for name, before_open, during_run in FAILURES:
        if before_open:
            before_open(browser)
        else:
            browser.call("Storage.overrideQuotaForOrigin", origin=browser.origin)
        browser.open(run.site.url + "index.html")
        browser.evaluate(NOTE)
        run.to_the_questions()
        page.type_text(browser, FIRST_ANSWERS)
        run.wait_for_lines(6)
        if during_run:
            time.sleep(0.3)
            during_run(browser)
        page.type_text(browser, LATER_ANSWERS)
        run.wait_for_lines(page.ANSWERED_LINES)
        _, application = page.download(browser, "#download")
        page.check(application == ANSWERED, "after %s BRINE.APP holds %r" % (name, application))
        note, told = browser.evaluate(NOTE)
        page.check("copy in this browser stopped" in note and told == 1,
                   "after %s the page said %d times: %r" % (name, told, note))
        page.check(browser.evaluate("document.body.dataset.exitCode") is None, "the run ended after " + name)
        print("ok: after %s the run goes on, BRINE.APP has every answer, and the page says once: %s" % (name, note))
    clear_site_data(browser)


# The runs listed: each one's lines and text.
LISTED = """[...document.querySelectorAll('#kept-list li')].map((item) => [+item.dataset.lines, item.firstChild.textContent])"""


def test_every_run_kept(run):
    """A whole run, reloaded right after its last answer, is kept whole; a
    second run of one answer, reloaded, is listed beside it, newest first;
    each downloads as it was kept, and one deleted stays deleted."""
    browser = run.browser
    browser.open(run.site.url + "index.html")
    run.whole()
    run.wait_for_lines(39)
    browser.call("Page.reload")
    browser.wait_for("document.body.dataset.keptListed === '1'", 15, "the whole run listed")
    browser.open(run.site.url + "index.html")
    run.to_the_questions()
    page.type_text(browser, "Second\r")
    run.wait_for_lines(5)
    browser.call("Page.reload")
    browser.wait_for("document.body.dataset.keptListed === '2'", 15, "both runs listed")
    listed = browser.evaluate(LISTED)
    page.check([lines for lines, _ in listed] == [5, 39] and "Second" in listed[0][1] and
               "Corvex" in listed[1][1] and "complete" in listed[1][1], "listed: %r" % listed)
    for at, expected in ((1, b"".join(WHOLE_RUN.splitlines(True)[:4]) + b"Handle: Second\r\n"), (2, WHOLE_RUN)):
        _, kept = page.download(browser, "#kept-list li:nth-child(%d) .kept-download" % at)
        page.check(kept == expected, "run %d downloads %r" % (at, kept))
    print("ok: two runs, each reloaded (the whole one right after its last answer), are listed: %r" % listed)
    for _ in range(2):
        browser.evaluate("document.querySelector('#kept-list li:nth-child(1) .kept-delete').click()")
    browser.wait_for("document.body.dataset.keptListed === '1'", 5, "the run deleted")
    browser.call("Page.reload")
    browser.wait_for("document.body.dataset.keptListed === '1'", 15, "the runs listed after a deletion")
    listed = browser.evaluate(LISTED)
    page.check(listed[0][0] == 39, "after deleting the newest, listed: %r" % listed)
    print("ok: a run deleted (with a second click) stays deleted over a reload; the other is kept")


def main():
    web, title, font = page.command_line(__doc__)
    import devtools

    site = devtools.Site(web)
    browser = devtools.Browser()
    try:
        run = Run(browser, site, title, font)
        test_storage_failing_during_a_run(run)
        test_without_storage(run, web)
        test_every_run_kept(run)
    finally:
        browser.close()
        site.close()


if __name__ == "__main__":
    main()
