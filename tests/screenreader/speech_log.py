"""What Orca said, read from its debug log as it writes it.

Orca writes its debug log through a block-buffered file, so a plain file gets
its last lines only long after they were spoken. The log is handed a
pseudo-terminal instead, which Python line-buffers: each line arrives when it is
written. Every line is kept (and copied to a file for a failure's post-mortem);
the spoken ones are the `SPEECH OUTPUT:` and `WEB SAY ALL:` lines, each stamped by Orca with the
time it spoke. Utterances are matched to keys by those stamps, never by
when they were read.
"""
import datetime
import os
import pty
import re
import threading
import time

# "12:34:56.789012 - SPEECH OUTPUT: 'text'" then an optional voice name and the voice's settings;
# or a line of Orca's reading of a whole page, which it speaks without that line:
# "12:34:56.789012 - WEB SAY ALL: [image | name] 'text' (0-1, current: 0)".
_SPOKEN = re.compile(r"^(\d\d):(\d\d):(\d\d)\.(\d{6}) - (?:SPEECH OUTPUT:|WEB SAY ALL: \[.*?\]) '(.*)'"
                     r"(?: voice=\S+| \(\d+-\d+, current: \d+\))?(\{.*\})?\s*$")
_STAMP = re.compile(r"^(\d\d):(\d\d):(\d\d)\.(\d{6}) - ")


def now():
    """The time as Orca stamps it (Orca runs with TZ=UTC)."""
    return datetime.datetime.now(datetime.timezone.utc).replace(tzinfo=None)


class SpeechLog:
    def __init__(self, copy_path):
        self._master, slave = pty.openpty()
        self.path = os.ttyname(slave)  # give this to orca --debug-file=
        self._slave = slave  # kept open so the terminal lives until Orca opens it
        self._copy = open(copy_path, "w")
        self._lines = []  # (time read, text)
        self._spoken = []  # (Orca's stamp, text)
        self._lock = threading.Lock()
        self._last_read = time.monotonic()
        self._day = now().date()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        pending = b""
        while True:
            try:
                chunk = os.read(self._master, 65536)
            except OSError:
                return
            if not chunk:
                return
            pending += chunk
            *lines, pending = pending.split(b"\n")
            with self._lock:
                self._last_read = time.monotonic()
                for raw in lines:
                    text = raw.decode("utf-8", "replace").rstrip("\r")
                    self._lines.append(text)
                    self._copy.write(text + "\n")
                    m = _SPOKEN.match(text)
                    if m:
                        h, mi, s, us = (int(g) for g in m.groups()[:4])
                        stamp = datetime.datetime.combine(self._day, datetime.time(h, mi, s, us))
                        self._spoken.append((stamp, m.group(5)))
                self._copy.flush()

    def close(self):
        for fd in (self._master, self._slave):
            try:
                os.close(fd)
            except OSError:
                pass
        self._copy.close()

    def contains(self, text):
        with self._lock:
            return any(text in line for line in self._lines)

    def spoken_since(self, start):
        """Every utterance Orca stamped at or after `start` (a time from now()), in order."""
        with self._lock:
            return [text for stamp, text in self._spoken if stamp >= start]

    def quiet_for(self):
        """Seconds since Orca last wrote anything to its log."""
        with self._lock:
            return time.monotonic() - self._last_read
