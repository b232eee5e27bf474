"""A private desktop with a screen reader in it, for the screen-reader tests.

Starts, each private to this run and all stopped at the end: an X server
(Xvfb, its own display), a session D-Bus, the AT-SPI accessibility bus,
openbox (so that a window takes the focus), a PulseAudio sound server whose
only sink is a null sink, speech-dispatcher with its own configuration
(espeak-ng in Japanese, sound to that sink), and Orca at its default settings
in a ja_JP.UTF-8 locale, writing its debug log. The null sink takes sound at
the pace a sound card plays it, so each utterance lasts as long as it does for
a learner, and a key pressed while Orca speaks cuts it short as it would there.
Keys go to the focused window through the XTEST extension, as a keyboard's do.
Nothing is installed here: tools/install-deps --screen-reader does that.
"""
import os
import shutil
import signal
import subprocess
import tempfile
import time

from Xlib import X, XK, display
from Xlib.ext import xtest

from speech_log import SpeechLog

LOCALE = "ja_JP.UTF-8"


class SessionError(Exception):
    pass


def wait_until(what, test, timeout):
    """Polls test() until it returns something true, or fails naming what it waited for."""
    deadline = time.monotonic() + timeout
    while True:
        result = test()
        if result:
            return result
        if time.monotonic() > deadline:
            raise SessionError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(0.05)


def accessible_application(matches):
    """The application on the session's accessibility bus whose name passes
    `matches` (a test on the name), or None while there is none."""
    import pyatspi  # once the session's bus is up
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and matches(app.name or ""):
            return app
    return None


def walk_accessible(node, visit, max_depth):
    """Calls visit(obj) on `node` and the accessible objects below it, depth
    first, down to `max_depth` levels; where visit returns False, what lies
    below that object is left out. Objects that go away on the way are passed over."""
    def walk(obj, depth):
        if obj is None or depth > max_depth:
            return
        try:
            if visit(obj) is False:
                return
            for i in range(obj.childCount):
                walk(obj.getChildAtIndex(i), depth + 1)
        except Exception:
            pass
    walk(node, 0)


class Session:
    """Use as a context manager; everything started is stopped on leaving it."""

    def __init__(self, keep_dir=None):
        self.keep = keep_dir is not None
        self.dir = keep_dir or tempfile.mkdtemp(prefix="ravelto-sr-")
        os.makedirs(self.dir, exist_ok=True)
        self.processes = []  # (name, Popen), stopped in reverse order
        self.env = {}
        self.dpy = None
        self.log = None

    # -- start-up ---------------------------------------------------------

    def __enter__(self):
        try:
            self._start_x()
            self._start_bus()
            self._start(["openbox", "--sm-disable"], "openbox")
            wait_until("openbox to manage the screen", self._window_manager_running, 20)
            self._start_sound()
            self._start_speech()
            self._start_orca()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, exc_type, *exc):
        self.close()
        # The session's files stay for a post-mortem when something failed, or when asked to.
        if exc_type is None and not self.keep and not getattr(self, "failed", False):
            shutil.rmtree(self.dir, ignore_errors=True)

    def _start(self, argv, name, env=None, **kw):
        out = open(os.path.join(self.dir, f"{name}.out"), "w")
        p = subprocess.Popen(argv, env=env or self.env, stdout=out, stderr=subprocess.STDOUT,
                             start_new_session=True, **kw)
        self.processes.append((name, p))
        return p

    def _start_x(self):
        read, write = os.pipe()
        p = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24",
                              "-nolisten", "tcp", "-noreset"],
                             pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                             start_new_session=True)
        os.close(write)
        self.processes.append(("Xvfb", p))
        with os.fdopen(read) as f:
            number = f.readline().strip()
        if not number:
            raise SessionError("Xvfb did not start")
        runtime = os.path.join(self.dir, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        home = os.path.join(self.dir, "home")
        os.makedirs(home, exist_ok=True)
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": home,
            "DISPLAY": f":{number}",
            "XDG_RUNTIME_DIR": runtime,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "LANG": LOCALE,
            "LC_ALL": LOCALE,
            "LANGUAGE": "ja",
            "GSETTINGS_BACKEND": "memory",  # no dconf: nothing of the user's desktop leaks in
            "NO_AT_BRIDGE": "0",
        }
        self.dpy = display.Display(self.env["DISPLAY"])

    def _start_bus(self):
        address = "unix:path=" + os.path.join(self.dir, "session-bus")
        p = self._start(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + address],
                        "dbus")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        wait_until("the session bus", lambda: os.path.exists(address[len("unix:path="):]) or p.poll(), 20)
        if p.poll() is not None:
            raise SessionError("dbus-daemon stopped: " + self._output("dbus"))
        # The accessibility bus; its launcher also writes its address onto the X root window.
        self._start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], "at-spi-bus")
        wait_until("the accessibility bus", self._atspi_bus_address, 20)

    def _atspi_bus_address(self):
        atom = self.dpy.intern_atom("AT_SPI_BUS")
        prop = self.dpy.screen().root.get_full_property(atom, X.AnyPropertyType)
        return prop is not None and len(prop.value) > 0

    def _window_manager_running(self):
        atom = self.dpy.intern_atom("_NET_SUPPORTING_WM_CHECK")
        return self.dpy.screen().root.get_full_property(atom, X.AnyPropertyType) is not None

    def _start_sound(self):
        socket = os.path.join(self.dir, "pulse.sock")
        self._start(["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                     "--disallow-module-loading", "--log-target=stderr",
                     "-L", f"module-native-protocol-unix socket={socket} auth-anonymous=1",
                     "-L", "module-null-sink sink_name=speakers"], "pulseaudio")
        self.env["PULSE_SERVER"] = "unix:" + socket
        wait_until("the sound server", lambda: self._pactl("info") is not None, 20)

    def _pactl(self, *args):
        """What pactl says of the session's sound server, or None while it does not answer."""
        done = subprocess.run(["pactl", *args], env=self.env, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True)
        return done.stdout if done.returncode == 0 else None

    def _check_speech_is_heard(self):
        """Speech reaches the null sink: while a phrase is spoken, the sound server plays a stream."""
        # speech-dispatcher makes its socket before it answers on it: asked too soon, it refuses.
        def said():
            return subprocess.run(["spd-say", "--language", "ja", "音声の確認です。音声の確認です。"],
                                  env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0
        wait_until("speech-dispatcher to take a phrase", said, 20)
        try:
            wait_until("speech on the sound server's sink",
                       lambda: (self._pactl("list", "short", "sink-inputs") or "").strip(), 20)
        finally:
            subprocess.run(["spd-say", "--cancel"], env=self.env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)

    def _start_speech(self):
        config = os.path.join(self.dir, "speech-dispatcher")
        os.makedirs(os.path.join(config, "modules"), exist_ok=True)
        shutil.copy("/etc/speech-dispatcher/modules/espeak-ng.conf", os.path.join(config, "modules"))
        with open(os.path.join(config, "speechd.conf"), "w") as f:
            f.write('AudioOutputMethod "pulse"\n'
                    'AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\n'
                    'DefaultModule espeak-ng\n'
                    'DefaultLanguage "ja"\n'
                    'LogLevel 3\n')
        socket = os.path.join(self.dir, "speechd.sock")
        self._start(["speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir", config,
                     "--communication-method", "unix_socket", "--socket-path", socket,
                     "--log-dir", self.dir], "speech-dispatcher")
        self.env["SPEECHD_ADDRESS"] = "unix_socket:" + socket
        wait_until("speech-dispatcher's socket", lambda: os.path.exists(socket), 20)
        self._check_speech_is_heard()

    def _start_orca(self):
        prefs = os.path.join(self.dir, "orca-prefs")  # empty: Orca's defaults
        os.makedirs(prefs, exist_ok=True)
        self.log = SpeechLog(os.path.join(self.dir, "orca.log"))
        # Orca's --replace ends every other Orca of this user on the machine, and without it Orca
        # refuses to start beside one: in a process namespace of its own it sees only this run's.
        # Where the machine allows no such namespace (a container without the right), Orca runs
        # as it is: there the test's Orca is the only one.
        isolate = ["unshare", "--pid", "--fork", "--mount-proc", "--kill-child"]
        if subprocess.run(isolate + ["true"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode:
            isolate = []
        self._start(isolate + ["orca", "--replace", "-u", prefs, "--debug-file=" + self.log.path],
                    "orca", env=dict(self.env, TZ="UTC"))
        wait_until("Orca to listen for events", lambda: self.log.contains("ORCA: Starting ATSPI registry."), 60)

    def _output(self, name):
        try:
            with open(os.path.join(self.dir, f"{name}.out")) as f:
                return f.read()[-2000:]
        except OSError:
            return ""

    # -- the learner's side -------------------------------------------------

    def launch(self, argv, name, extra_env=None):
        """Starts a program in the session; it is stopped with the session."""
        env = dict(self.env, **(extra_env or {}))
        return self._start(argv, name, env=env)

    def find_window(self, title, timeout=30):
        """The top-level window whose title contains `title`, once it is shown and has the focus."""
        def focused():
            self.dpy.sync()
            focus = self.dpy.get_input_focus().focus
            if not isinstance(focus, int):
                w = focus
                while w and w != self.dpy.screen().root:
                    name = w.get_wm_name() or ""
                    net = w.get_full_property(self.dpy.intern_atom("_NET_WM_NAME"), X.AnyPropertyType)
                    if net is not None:
                        name = net.value.decode("utf-8", "replace")
                    if title in name:
                        return w
                    w = w.query_tree().parent
            return None
        return wait_until(f"a focused window titled {title!r}", focused, timeout)

    def key(self, name):
        """Presses and releases one key by its X keysym name ("Tab", "space", "Return"), holding
        down the keys named before it with "+" ("Insert+a": Orca's modifier and A); "ISO_Left_Tab"
        is Shift+Tab."""
        names = ("Shift_L+Tab" if name == "ISO_Left_Tab" else name).split("+")
        codes = [self.dpy.keysym_to_keycode(XK.string_to_keysym(n)) for n in names]
        if not all(codes):
            raise SessionError(f"no key for {name}")
        for code in codes:
            xtest.fake_input(self.dpy, X.KeyPress, code)
        for code in reversed(codes):
            xtest.fake_input(self.dpy, X.KeyRelease, code)
        self.dpy.sync()

    # -- tear-down ----------------------------------------------------------

    def close(self):
        if self.dpy is not None:
            try:
                self.dpy.close()
            except Exception:
                pass
            self.dpy = None
        for name, p in reversed(self.processes):
            if p.poll() is None:
                try:
                    os.killpg(p.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for name, p in reversed(self.processes):
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(p.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                p.wait()
        self.processes = []
        if self.log is not None:
            self.log.close()
