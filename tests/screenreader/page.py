"""The page's side of the screen-reader play (play.py), in Chromium or Firefox ESR.

It serves the built site with tools/serve-web.mjs on a free port, opens it in
the browser with a fresh profile and its accessibility on, and reads the
question off the page's own texts through the browser's AT-SPI tree (the
question's number and the equation panel's phrase). Orca reads the page on
load; the first Tab, once it has done, reaches the first answer button. The page's announcements come through its live
region, which Orca speaks as they are.
"""
import json
import os
import re
import subprocess
import tempfile

from play import SETTLE, Failure, Play, Question
from session import accessible_application, walk_accessible, wait_until
from speech_log import now

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
# Orca reads the page on load an utterance at a time, each begun when the last has been
# heard, and writes nothing to its log while one is heard: the longest lasts some 4 s.
LOAD_SETTLE = 6

# Orca's own words as a document starts and finishes loading.
LOADING = "Loading.  Please wait."
FINISHED = "Finished loading"


def held_loading(said):
    """Orca said the document was loading after it said it had loaded: it holds it for loading."""
    loading = [i for i, u in enumerate(said) if u.startswith(LOADING)]
    finished = [i for i, u in enumerate(said) if u.startswith(FINISHED)]
    return bool(loading) and (not finished or loading[-1] > finished[-1])


def question_from_texts(texts):
    """The question from the page's texts: 「第N問」 and the equation's phrase 「ｙ＝…」."""
    number = next((m.group(0) for t in texts for m in [re.search(r"第\d+問", t)] if m), None)
    phrase = next((m.group(0) for t in texts for m in [re.search(r"ｙ＝[^。]*", t)] if m), None)
    if not number or not phrase:
        return None
    sign = -1 if "マイナス" in phrase else 1
    body = phrase.split()[-1].removeprefix("ｙ＝")
    for pattern, make in [
        (r"(\d+)χ", lambda n: (1, sign * int(n), 1)),
        (r"(\d+)分のχ", lambda d: (2, sign, int(d))),
        (r"(\d+)分の(\d+)χ", lambda d, n: (3, sign * int(n), int(d))),
        (r"χ分の(\d+)", lambda n: (4, sign * int(n), 1)),
    ]:
        m = re.fullmatch(pattern, body)
        if m:
            return Question(number, *make(*m.groups()))
    raise Failure(f"the page's equation {phrase!r} is none the test knows")


class PagePlay(Play):
    def __init__(self, session, browser, site, keep_going=False):
        super().__init__(session, keep_going)
        self.browser = browser
        self.site = site

    board_words = ("座標平面", "方眼")  # the grid's name and its kind
    browse_mode = True

    def announced(self, text):
        return text

    # -- reading the page through the browser's AT-SPI tree ---------------------

    def texts(self):
        """The names and texts of the page's showing accessible objects."""
        import pyatspi
        want = {"chromium": "chromium", "firefox": "firefox"}[self.browser]
        app = wait_until("the browser on the accessibility bus",
                         lambda: accessible_application(lambda name: want in name.lower()), 60)
        found = []

        def visit(node):
            if node.name:
                found.append(node.name)
            try:
                found.append(node.queryText().getText(0, -1))
            except NotImplementedError:
                pass
            return node.getRole() != pyatspi.ROLE_TABLE  # the board's grid: lattice points only
        walk_accessible(app, visit, 40)
        return found

    def question(self):
        return wait_until("the question on the page", lambda: question_from_texts(self.texts()), 30)

    # -- the start ----------------------------------------------------------------

    def serve(self):
        server = subprocess.Popen(["node", os.path.join(ROOT, "tools", "serve-web.mjs"), self.site, "0"],
                                  stdout=subprocess.PIPE, text=True, start_new_session=True)
        self.s.processes.append(("server", server))  # stopped with the session
        line = server.stdout.readline()
        if " at " not in line:
            raise Failure(f"the site's server did not start: {line!r}")
        return line.split(" at ")[1].strip()

    def browser_argv(self, url):
        profile = tempfile.mkdtemp(prefix=f"{self.browser}-", dir=self.s.dir)
        if self.browser == "chromium":
            # Without Translate: its bubble would take the first Tab.
            os.makedirs(os.path.join(profile, "Default"))
            with open(os.path.join(profile, "Default", "Preferences"), "w") as f:
                json.dump({"translate": {"enabled": False}}, f)
            return ["chromium", "--force-renderer-accessibility", "--user-data-dir=" + profile,
                    "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
                    "--disable-component-update", "--disable-sync", "--no-sandbox",
                    "--password-store=basic", "--start-maximized", url], {"ACCESSIBILITY_ENABLED": "1"}
        prefs = {
            "browser.shell.checkDefaultBrowser": False,
            "browser.startup.homepage_override.mstone": "ignore",
            "datareporting.policy.dataSubmissionEnabled": False,
            "toolkit.telemetry.reportingpolicy.firstRun": False,
            "browser.aboutwelcome.enabled": False,
            "app.update.enabled": False,
            "browser.tabs.warnOnClose": False,
            "browser.newtab.preload": False,  # else Orca says a hidden new tab's loading
        }
        with open(os.path.join(profile, "user.js"), "w") as f:
            for name, value in prefs.items():
                f.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
        return ["firefox-esr", "--no-remote", "--profile", profile, url], {"GNOME_ACCESSIBILITY": "1"}

    def read_on_load(self):
        """Orca has read what it reads of the page as it loaded: its log has been quiet
        for longer than any one utterance of its reading lasts."""
        return self.s.log.quiet_for() >= LOAD_SETTLE

    def begin(self):
        url = self.serve()
        argv, env = self.browser_argv(url)
        start = now()
        self.s.launch(argv, self.browser, env)
        self.s.find_window("Ravelto", 60)
        q = self.question()
        wait_until("Orca to read the page", self.read_on_load, 120)
        said = list(self.s.log.spoken_since(start))
        self.transcript.append(("(load)", said))
        # Orca 43 can take the document's busy state in the wrong order when both of its changes
        # (loading, loaded) come while it is still speaking the page's first focus: it then says
        # "Loading" after "Finished loading", holds the document for loading from then on, and
        # leaves unspoken a focus move from a control that is gone (出題 to the first answer
        # button). Orca's own fault, not the page's: the page is loaded again, as a learner who
        # hears it still loading would, until Orca has it loaded.
        for _ in range(3):
            if not held_loading(said):
                break
            start = now()
            self.s.key("F5")
            wait_until("Orca to read the page again", self.read_on_load, 120)
            said = list(self.s.log.spoken_since(start))
            self.transcript.append(("F5", said))
        else:
            raise Failure("Orca still holds the page for loading after three loads")
        q = self.question()
        # (a) The first answer button and the question.
        self.expect_exactly("Tab", ["右上がりの直線 プッシュボタン", q.intro()])
        return q
