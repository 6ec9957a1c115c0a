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



def writeBytes(path, data, mode="wb"):
    with open(path, mode) as stream:
        stream.write(data)
