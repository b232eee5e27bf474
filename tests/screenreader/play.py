"""Three questions under Orca, played with ordinary keys: what Orca must say after each key.

The same play runs on each front end (desktop.py, page.py); a front end
supplies how it starts, how the question is read off it, and the few words
its accessibility layer adds (how an announcement is heard). After each key
the play waits for what Orca says and checks it: the question and its equation
at the start and after 「出題」, each answer button's name, the hint after a
wrong pick, the instruction and the cursor after the right pick, each arrow's
new point exactly once, each press's new state exactly once, an arrow at the
edge and a press off the graph, and the completion with the focus on 「出題」.
「出題」 is pressed with Return and Space by turns. Where the front end has a browse
mode (the page), the second question's first point is marked with Enter in Orca's
browse mode, and the play goes on in focus mode.
"""
import re

from session import SessionError, wait_until
from speech_log import now

MINUS = "\uff0d"  # full-width minus, as the program writes coordinates
BUTTONS = ["右上がりの直線", "右下がりの直線", "右上と左下の双曲線", "左上と右下の双曲線"]
SETTLE = 1.2  # seconds of a silent log after which Orca has said all it will say
QUESTIONS = 3  # played in a row, each as the first
NEXT_KEYS = ["Return", "space"]  # 「出題」 pressed with each by turns
BROWSE_QUESTION = 1  # the question (from 0) whose first point is marked in browse mode
# Orca's switch between focus and browse mode: its modifier (Insert, at its default
# settings) and A.
MODE_KEY = "Insert+a"
# Orca's echo of the key itself ("tab ", "space "): Orca's words, not the program's.
KEY_ECHOES = {"tab", "shift", "space", "return", "enter", "home", "up", "down", "left", "right"}
# Orca's own words about a page: entering its main landmark, a table's size, a row's number
# in it, leaving it, its switch to focus mode.
ORCA_OWN = re.compile(r"main content.*|table with \d+ rows? \d+ columns?|leaving table|row \d+|column \d+|Focus mode|Browse mode")


class Failure(AssertionError):
    pass


def spoken(utterance):
    """An utterance as the learner hears it: Orca ends some with a full stop of its own."""
    return utterance[:-1] if utterance.endswith(".") else utterance


def heard(utterances):
    """The program's utterances among what Orca said: without Orca's echo of the keys."""
    return [spoken(u) for u in utterances
            if not set(u.lower().split()) <= KEY_ECHOES and not ORCA_OWN.fullmatch(spoken(u))]


def coordinate(v):
    return f"{MINUS}{-v}" if v < 0 else str(v)


def point_text(x, y, marked):
    """A lattice point in the learner's coordinates, as the board names it."""
    return f"({coordinate(x)}, {coordinate(y)}) {'印あり' if marked else '印なし'}"


class Question:
    """A question: y = (c / d) x (kinds 1 to 3, by how it is written) or y = c / x (kind 4)."""

    def __init__(self, number, kind, c, d):
        self.number, self.kind, self.c, self.d = number, kind, c, d
        negative = c < 0
        if kind == 1:
            body = f"{abs(c)}χ"
        elif kind == 2:
            body = f"{d}分のχ"
        elif kind == 3:
            body = f"{d}分の{abs(c)}χ"
        else:
            body = f"χ分の{abs(c)}"
        self.equation = "ｙ＝" + ("マイナス " if negative else "") + body

    def intro(self):
        """What the first answer button's description says: the question, then what to do."""
        return f"{self.number}。{self.equation}。グラフの形はどれ？"

    def on_graph(self, x, y):
        """(x, y) in the learner's coordinates lies on the graph."""
        if self.kind == 4:
            return x * y == self.c
        return y * self.d == self.c * x

    def right_button(self):
        if self.kind == 4:
            return 2 if self.c > 0 else 3
        return 0 if self.c > 0 else 1

    def needed(self):
        return 4 if self.kind == 4 else 3

    def points(self):
        """The lattice points to mark, nearest the origin first."""
        found = [(x, y) for x in range(-8, 9) for y in range(-8, 9) if self.on_graph(x, y)]
        found.sort(key=lambda p: (abs(p[0]) + abs(p[1]), p))
        return found[: self.needed()]


class Play:
    """The keys of one question and what Orca says; a front end subclasses it for `question()`,
    `begin()` (start the program and hear the first question) and `announced(text)`."""

    # What Orca may say of the board itself (its name, its kind) as the focus enters it, before
    # the point: Orca says it or not by how the focus and the board's showing reach it.
    board_words = ()
    # The front end has a browse mode of Orca's, where Enter on a point is the screen reader's
    # activation of it.
    browse_mode = False

    def __init__(self, session, keep_going=False):
        self.s = session
        self.transcript = []  # (key, [utterances]); a key of None heads a question
        self.cursor = (0, 0)
        self.marks = set()
        # Keep going: a wrong answer is noted and the play goes on, to hear all of it.
        self.keep_going = keep_going
        self.failures = []

    def fail(self, message):
        if not self.keep_going:
            raise Failure(message)
        self.failures.append(message)
        self.transcript.append(("!", [message]))

    def announced(self, text):
        """How Orca says one of the program's announcements."""
        raise NotImplementedError

    # -- keys and what Orca says -----------------------------------------------

    def press(self, key, expect, what, hear=heard):
        """Sends `key`, waits until Orca has said something `expect` accepts and then nothing more,
        and returns everything it said for the key (the program's words only, unless `hear`
        takes others too)."""
        start = now()
        self.s.key(key)
        said = []

        def done():
            said[:] = hear(self.s.log.spoken_since(start))
            return expect(said) and self.s.log.quiet_for() >= SETTLE
        try:
            wait_until(f"Orca to say {what} after {key}", done, 30)
        except SessionError as e:
            if not self.keep_going:
                self.transcript.append((key, list(said)))
                raise Failure(f"{e}; it said {said}") from None
            # Orca may be busy for long: what it says once it is done still belongs to this key.
            wait_until("Orca to fall silent", lambda: self.s.log.quiet_for() >= SETTLE, 300)
            said[:] = hear(self.s.log.spoken_since(start))
            self.transcript.append((key, list(said)))
            self.fail(f"{e}; it said {said}")
            return said
        self.transcript.append((key, list(said)))
        return said

    def expect_exactly(self, key, wanted, what=None, may_lead=()):
        """After `key` Orca says exactly the utterances `wanted`, each once, in order,
        after some of `may_lead` or not."""
        said = self.press(key, lambda s: len(s) >= len(wanted), what or repr(wanted))
        lead = 0
        while lead < len(said) - len(wanted) and said[lead] in may_lead:
            lead += 1
        if said[lead:] != wanted and (not self.keep_going or len(said) >= len(wanted)):
            self.fail(f"after {key}: expected {wanted}, Orca said {said}")

    def switch_mode(self, mode):
        """Orca's own key switches it to `mode` ("Browse mode", "Focus mode"): Orca says so, and
        nothing of the program's."""
        said = self.press(MODE_KEY, lambda s: mode in map(spoken, s), repr(mode), hear=list)
        if heard(said):
            self.fail(f"after {MODE_KEY}: expected only {mode!r}, Orca said {said}")

    # -- the play ------------------------------------------------------------------

    def play(self):
        q = self.begin()
        for n in range(QUESTIONS):
            browse = self.browse_mode and n == BROWSE_QUESTION
            q = self.one_question(q, NEXT_KEYS[n % len(NEXT_KEYS)], browse)
        if self.failures:
            raise Failure(f"{len(self.failures)} wrong answers, the first: {self.failures[0]}")

    def one_question(self, q, next_key, browse=False):
        """Plays question `q` and poses the next with `next_key` on 「出題」, the first point marked
        with Enter in browse mode if `browse`; returns the next question."""
        self.transcript.append((None, [f"{q.number} {q.equation}"]))
        self.cursor = (0, 0)
        self.marks = set()
        right = q.right_button()
        # A wrong answer from the other family than the question's, which shows its hint (a line's
        # button in the wrong direction shows none, and says none).
        wrong = 2 if right < 2 else 0
        at = 0
        # (b) Tab to the wrong answer, (c) its hint, then Tab on to the right one.
        while at != wrong:
            at += 1
            self.expect_exactly("Tab", [f"{BUTTONS[at]} プッシュボタン", "グラフの形の答え"])
        hint = "～χは比例" if wrong >= 2 else "χ分の は反比例"
        self.expect_exactly("space", [self.announced(hint)], "the hint")
        while at != right:
            at += 1 if at < right else -1
            key = "Tab" if at > wrong else "ISO_Left_Tab"
            wanted = [f"{BUTTONS[at]} プッシュボタン", q.intro() if at == 0 else "グラフの形の答え"]
            self.expect_exactly(key, wanted)
        # (d) The right pick, with Enter: the instruction and the cursor's place.
        instruction = f"座標を{'４' if q.needed() == 4 else '３'}つ指定せよ"
        self.expect_exactly("Return", [f"{point_text(0, 0, False)}", f"{instruction}。印なし。あと{q.needed()}つ"],
                            may_lead=self.board_words)
        # An arrow at the edge and a press off the graph speak the unchanged state again.
        for _ in range(8):
            self.arrow("Up")
        self.expect_exactly("Up", [self.announced(point_text(0, 8, False))], "the point at the edge")
        self.expect_exactly("space", [self.announced(f"{point_text(0, 8, False)}。あと{q.needed()}つ")],
                            "the press off the graph")
        self.expect_exactly("Home", [point_text(0, 0, False)])
        self.cursor = (0, 0)
        # (e) Each arrow to each point of the graph, (f) each press, Space and Enter by turns.
        targets = q.points()
        for i, (x, y) in enumerate(targets):
            while self.cursor != (x, y):
                cx, cy = self.cursor
                self.arrow("Left" if x < cx else "Right" if x > cx else "Down" if y < cy else "Up")
            self.marks.add((x, y))
            key = "space" if i % 2 == 0 else "Return"
            in_browse = browse and i == 0
            if in_browse:
                # A screen reader's activation of a point marks it as Space does, heard the same.
                self.switch_mode("Browse mode")
                key = "Return"
            if i + 1 < len(targets):
                left = q.needed() - len(self.marks)
                self.expect_exactly(key, [self.announced(f"{point_text(x, y, True)}。あと{left}つ")],
                                    "the new mark")
            else:
                # (g) Done: the focus on 「出題」 with the completion.
                self.expect_exactly(key, ["出題 プッシュボタン", "答えのグラフが描かれた。OK!　次の問題だ！"])
            if in_browse:
                self.switch_mode("Focus mode")
        # (h) 「出題」 poses the next question, heard with the first answer button.
        number = int(q.number[1:-1])
        q2_number = f"第{number + 1}問"
        said = self.press(next_key, lambda s: any(q2_number in u for u in s), q2_number)
        q2 = self.question()
        if q2.number != q2_number:
            raise Failure(f"after 「出題」: the page shows {q2.number}, not {q2_number}")
        if said != [f"{BUTTONS[0]} プッシュボタン", q2.intro()]:
            self.fail(f"after 「出題」: expected the first answer button and {q2.intro()!r}, Orca said {said}")
        return q2

    def arrow(self, key):
        dx, dy = {"Left": (-1, 0), "Right": (1, 0), "Up": (0, 1), "Down": (0, -1)}[key]
        self.cursor = (self.cursor[0] + dx, self.cursor[1] + dy)
        self.expect_exactly(key, [point_text(*self.cursor, self.cursor in self.marks)])


def run(play):
    """Plays the questions; returns the transcript, raising Failure (with it) on the first wrong
    answer, or at the end if the play kept going."""
    try:
        play.play()
    except (Failure, SessionError) as e:
        raise Failure(f"{e}\n\ntranscript so far:\n{format_transcript(play.transcript)}") from None
    return play.transcript


def format_transcript(transcript):
    def line(key, said):
        if key is None:
            return f"\n== {said[0]} =="
        if key == "!":
            return f"{'':>14}   ✗ {said[0]}"
        return f"{key:>14} → {' | '.join(said) if said else '(silence)'}"
    return "\n".join(line(key, said) for key, said in transcript).lstrip("\n")
