"""Shared pieces of the monitor tests: the program under test and the sample logs."""

import os
import sys
import types

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.path.normpath(os.path.join(HERE, "..", ".."))
MONITOR = os.path.join(SOURCE_DIR, "monitor", "pvGUI.py")
SAMPLES = os.path.join(HERE, "samples")
PYTHON = "/usr/bin/python3"

sys.path.insert(0, HERE)


def sample(name):
    return os.path.join(SAMPLES, name + ".log")


def freshMonitor():
    """A newly loaded monitor module: its program state as at start-up."""
    module = types.ModuleType("pvGUI")
    module.__file__ = MONITOR
    with open(MONITOR) as source:
        exec(compile(source.read(), MONITOR, "exec"), module.__dict__)
    return module


def loadLog(monitor, path, flag="0", titles=("alpha title", "opt title")):
    """Runs the monitor's start-up on a log, as its command line would."""
    monitor.startUp(["pvGUI.py", path, flag] + list(titles))
    return monitor



def age(path, seconds=10):
    """Makes a log look last written `seconds` ago (by a run long finished)."""
    import time
    then = time.time() - seconds
    os.utime(path, (then, then))


def writeBytes(path, data, mode="wb"):
    with open(path, mode) as stream:
        stream.write(data)


TRACEBACK = """Traceback (most recent call last):
  File "/home/korvexuser/mount/runScript.py", line 131, in <module>
    KVSolver = PYKORVEX(options=kvOptions, comm=gcomm)
pellunor_standin.StandinError: not valid Korvex options: bogus
"""


def monitorWindows():
    """Ids of the top-level windows titled "pvPellunor" on the display."""
    import re
    import subprocess
    tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
    return [int(found, 16) for found in re.findall(r'(0x[0-9a-f]+) "pvPellunor"', tree)]


def waitForWindows(count, seconds):
    """Whether `count` monitor windows are open within `seconds`."""
    import time
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if len(monitorWindows()) >= count:
            return True
        time.sleep(0.02)
    return False


def closeWindow(window):
    """Asks a window to close as a window manager does (WM_DELETE_WINDOW)."""
    import ctypes
    import ctypes.util

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

    x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(Event)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    event = Event()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)


def unmapWindow(window):
    """Takes a window off the screen, as iconifying it in a window manager does."""
    import ctypes
    import ctypes.util
    x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XUnmapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    x11.XUnmapWindow(display, window)
    x11.XFlush(display)
    x11.XCloseDisplay(display)


def windowViewable(window):
    """Whether a window is on the screen."""
    import subprocess
    info = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True).stdout
    return "IsViewable" in info
