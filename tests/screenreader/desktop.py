"""The desktop window's side of the screen-reader play (play.py): it starts the
program, reads the question from the window's own accessible texts (the labels
that show the equation, through AT-SPI), so the test knows the right answer and
the graph's lattice points without touching the random source, and hears the
window's announcements as Orca's notifications.
"""
from play import MINUS, SETTLE, Failure, Play, Question, heard
from session import accessible_application, walk_accessible, wait_until
from speech_log import now


def question_from_labels(labels):
    """The question the window shows, from its labels' texts by their descriptions."""
    def shown(description):
        return labels.get(description, "")
    negative = shown("式の符号") == MINUS
    term, upper, lower = shown("式の項"), shown("分子"), shown("分母")
    sign = -1 if negative else 1
    if term:  # y = c x
        kind, c, d = 1, sign * int(term[:-1]), 1
    elif lower == "χ":  # y = c / x
        kind, c, d = 4, sign * int(upper), 1
    elif upper == "χ":  # y = x / d
        kind, c, d = 2, sign, int(lower)
    else:  # y = (n / d) x
        kind, c, d = 3, sign * int(upper), int(lower)
    return Question(labels["問題番号"], kind, c, d)


class DesktopPlay(Play):
    def __init__(self, session, program, keep_going=False):
        super().__init__(session, keep_going)
        self.program = program

    def announced(self, text):
        return f"通知 {text}"

    # -- reading the window through AT-SPI ----------------------------------

    def labels(self):
        """Every showing label's description -> text, in the program's window."""
        import pyatspi
        app = wait_until("the program on the accessibility bus",
                         lambda: accessible_application(lambda name: name == "ravelto"), 30)
        found = {}

        def visit(node):
            if node.getRole() == pyatspi.ROLE_LABEL and node.getState().contains(pyatspi.STATE_SHOWING):
                found[node.description] = node.name
            return node.childCount < 100  # not into the board's lattice points
        walk_accessible(app, visit, 6)
        return found

    def question(self):
        return question_from_labels(self.labels())

    # -- the start: the window, the first answer button and the question, before any key --

    def begin(self):
        start = now()
        self.s.launch([self.program], "ravelto")
        self.s.find_window("Ravelto")
        q = self.question()
        intro = q.intro()

        def heard_intro():
            return intro in heard(self.s.log.spoken_since(start)) and self.s.log.quiet_for() >= SETTLE
        wait_until(f"Orca to say {intro!r} at start", heard_intro, 60)
        said = heard(self.s.log.spoken_since(start))
        self.transcript.append(("(start)", said))
        if said.count(intro) != 1 or said.count("右上がりの直線 プッシュボタン") != 1:
            self.fail(f"at start: expected the first answer button and {intro!r} once, Orca said {said}")
        return q
