"""A whole question on the desktop window under Orca, played with ordinary keys.

The question is read from the window's own accessible texts (the labels that
show the equation, through AT-SPI), so the test knows the right answer and the
graph's lattice points without touching the random source. After each key it
waits for what Orca says and checks it: the question and its equation at the
start and after 「出題」, each answer button's name, the hint after a wrong pick,
the instruction and the cursor after the right pick, each arrow's new point
exactly once, each press's new state exactly once, an arrow at the edge and a
press off the graph, and the completion with the focus on 「出題」.
"""
import time

from session import SessionError, wait_until
from speech_log import now

MINUS = "\uff0d"  # full-width minus, as the window writes coordinates
BUTTONS = ["右上がりの直線", "右下がりの直線", "右上と左下の双曲線", "左上と右下の双曲線"]
SETTLE = 1.2  # seconds of a silent log after which Orca has said all it will say


class Failure(AssertionError):
    pass


def spoken(utterance):
    """An utterance as the learner hears it: Orca ends some with a full stop of its own."""
    return utterance[:-1] if utterance.endswith(".") else utterance


def coordinate(v):
    return f"{MINUS}{-v}" if v < 0 else str(v)


def point_text(x, y, marked):
    """A lattice point in the learner's coordinates, as the board names it."""
    return f"({coordinate(x)}, {coordinate(y)}) {'印あり' if marked else '印なし'}"


class Question:
    """The question on the window, read through AT-SPI from the labels that show it."""

    def __init__(self, labels):
        def shown(description):
            return labels.get(description, "")
        negative = shown("式の符号") == MINUS
        term, upper, lower = shown("式の項"), shown("分子"), shown("分母")
        sign = -1 if negative else 1
        if term:  # y = c x
            self.kind, self.c, self.d = 1, sign * int(term[:-1]), 1
        elif lower == "χ":  # y = c / x
            self.kind, self.c, self.d = 4, sign * int(upper), 1
        elif upper == "χ":  # y = x / d
            self.kind, self.c, self.d = 2, sign, int(lower)
        else:  # y = (n / d) x
            self.kind, self.c, self.d = 3, sign * int(upper), int(lower)
        self.number = labels["問題番号"]
        if self.kind == 1:
            body = f"{abs(self.c)}χ"
        elif self.kind == 2:
            body = f"{self.d}分のχ"
        elif self.kind == 3:
            body = f"{self.d}分の{abs(self.c)}χ"
        else:
            body = f"χ分の{abs(self.c)}"
        self.equation = "ｙ＝" + ("マイナス " if negative else "") + body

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


class DesktopRun:
    def __init__(self, session, program):
        self.s = session
        self.program = program
        self.transcript = []  # (key, [utterances])
        self.cursor = (0, 0)
        self.marks = set()

    # -- reading the window through AT-SPI ----------------------------------

    def labels(self):
        """Every showing label's description -> text, in the program's window."""
        import pyatspi
        app = wait_until("the program on the accessibility bus", self._app, 30)
        found = {}

        def walk(node, depth=0):
            if node is None or depth > 6:
                return
            try:
                state = node.getState()
                if node.getRole() == pyatspi.ROLE_LABEL and state.contains(pyatspi.STATE_SHOWING):
                    found[node.description] = node.name
                for i in range(node.childCount):
                    child = node.getChildAtIndex(i)
                    if child is not None and child.childCount < 100:
                        walk(child, depth + 1)
            except Exception:
                pass
        walk(app)
        return found

    def _app(self):
        import pyatspi
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == "ravelto":
                return app
        return None

    def question(self):
        return Question(self.labels())

    # -- keys and what Orca says -----------------------------------------------

    def press(self, key, expect, what):
        """Sends `key`, waits until Orca has said something `expect` accepts and then nothing more,
        and returns everything it said for the key."""
        start = now()
        self.s.key(key)
        said = []

        def done():
            said[:] = [spoken(u) for u in self.s.log.spoken_since(start)]
            return expect(said) and self.s.log.quiet_for() >= SETTLE
        try:
            wait_until(f"Orca to say {what} after {key}", done, 30)
        except SessionError as e:
            self.transcript.append((key, list(said)))
            raise Failure(f"{e}; it said {said}") from None
        self.transcript.append((key, list(said)))
        return said

    def expect_exactly(self, key, wanted, what=None):
        """After `key` Orca says exactly the utterances `wanted`, each once, in order."""
        said = self.press(key, lambda s: len(s) >= len(wanted), what or repr(wanted))
        if said != wanted:
            raise Failure(f"after {key}: expected {wanted}, Orca said {said}")

    # -- the play ------------------------------------------------------------------

    def play(self):
        self.start = now()
        self.s.launch([self.program], "ravelto")
        self.s.find_window("Ravelto")
        q = self.question()
        # (a) The window, the first answer button and the question, before any key.
        self.expect_intro_without_key(q)
        self.one_question(q)

    def expect_intro_without_key(self, q):
        intro = f"{q.number}。{q.equation}。グラフの形はどれ？"

        def heard():
            return intro in [spoken(u) for u in self.s.log.spoken_since(self.start)] \
                and self.s.log.quiet_for() >= SETTLE
        wait_until(f"Orca to say {intro!r} at start", heard, 60)
        said = [spoken(u) for u in self.s.log.spoken_since(self.start)]
        self.transcript.append(("(start)", said))
        if said.count(intro) != 1 or said.count(f"{BUTTONS[0]} プッシュボタン") != 1:
            raise Failure(f"at start: expected the first answer button and {intro!r} once, Orca said {said}")

    def one_question(self, q):
        right = q.right_button()
        wrong = 0 if right != 0 else 1
        at = 0
        # (b) Tab to a wrong answer, (c) its hint, then Tab on to the right one.
        while at != wrong:
            at += 1
            self.expect_exactly("Tab", [f"{BUTTONS[at]} プッシュボタン", "グラフの形の答え"])
        hint = "χ分の は反比例" if right < 2 else "～χは比例"
        self.expect_exactly("space", [f"通知 {hint}"], "the hint")
        while at != right:
            at += 1 if at < right else -1
            key = "Tab" if at > wrong else "ISO_Left_Tab"
            wanted = [f"{BUTTONS[at]} プッシュボタン",
                      f"{q.number}。{q.equation}。グラフの形はどれ？" if at == 0 else "グラフの形の答え"]
            self.expect_exactly(key, wanted)
        # (d) The right pick, with Enter: the instruction and the cursor's place.
        instruction = f"座標を{'４' if q.needed() == 4 else '３'}つ指定せよ"
        self.expect_exactly("Return", [f"{point_text(0, 0, False)}",
                                       f"{instruction}。印なし。あと{q.needed()}つ"])
        # An arrow at the edge and a press off the graph speak the unchanged state again.
        for _ in range(8):
            self.arrow("Up")
        self.expect_exactly("Up", [f"通知 {point_text(0, 8, False)}"], "the point at the edge")
        self.expect_exactly("space", [f"通知 {point_text(0, 8, False)}。あと{q.needed()}つ"], "the press off the graph")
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
            if i + 1 < len(targets):
                left = q.needed() - len(self.marks)
                self.expect_exactly(key, [f"通知 {point_text(x, y, True)}。あと{left}つ"], "the new mark")
            else:
                # (g) Done: the focus on 「出題」 with the completion.
                self.expect_exactly(key, ["出題 プッシュボタン", "答えのグラフが描かれた。OK!　次の問題だ！"])
        # (h) 「出題」 poses the next question, heard with the first answer button.
        number = int(q.number[1:-1])
        q2_number = f"第{number + 1}問"
        said = self.press("space", lambda s: any(u.startswith(q2_number) for u in s), q2_number)
        q2 = self.question()
        intro = f"{q2.number}。{q2.equation}。グラフの形はどれ？"
        if said != [f"{BUTTONS[0]} プッシュボタン", intro]:
            raise Failure(f"after 「出題」: expected the first answer button and {intro!r}, Orca said {said}")

    def arrow(self, key):
        dx, dy = {"Left": (-1, 0), "Right": (1, 0), "Up": (0, 1), "Down": (0, -1)}[key]
        self.cursor = (self.cursor[0] + dx, self.cursor[1] + dy)
        self.expect_exactly(key, [point_text(*self.cursor, self.cursor in self.marks)])


def run(session, program):
    """Plays the question; returns the transcript, raising Failure (with it) on the first wrong answer."""
    runner = DesktopRun(session, program)
    try:
        runner.play()
    except (Failure, SessionError) as e:
        raise Failure(f"{e}\n\ntranscript so far:\n{format_transcript(runner.transcript)}") from None
    return runner.transcript


def format_transcript(transcript):
    return "\n".join(f"{key:>14} → {' | '.join(said) if said else '(silence)'}" for key, said in transcript)
