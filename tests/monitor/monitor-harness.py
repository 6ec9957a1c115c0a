#!/usr/bin/python3
"""The host's `python` for the real-client monitor test: runs the monitor
program as the panel starts it, and writes what its window shows (the
message below the plots, whether all of it is in view and whether it lies
over the figure, the title, whether it follows the run, when it was mapped)
as JSON to PELLUNOR_MONITOR_STATE twice a second."""

import json
import os
import sys
import time
import types

started = time.monotonic()
args = sys.argv[1:]
if not args or not args[0].endswith("pvGUI.py"):
    os.execv("/usr/bin/python3", ["/usr/bin/python3"] + args)

monitor = types.ModuleType("pvGUI")
monitor.__file__ = args[0]
with open(args[0]) as source:
    exec(compile(source.read(), args[0], "exec"), monitor.__dict__)
state = os.environ["PELLUNOR_MONITOR_STATE"]
shown = {"words": args, "pid": os.getpid(), "mapped": None}


def dump():
    window = monitor.window
    if shown["mapped"] is None and monitor.root.winfo_viewable():
        shown["mapped"] = time.monotonic() - started
    shown.update(live=window.live, messageShown=window.messageShown,
                 message=window.messageString, title=window.titleText)
    if window.messageShown:
        # Whether all of its text is in view, and whether it lies over the
        # figure as far as that is in view.
        canvas = window.figureView
        box = window.messageFrame
        shown.update(messageInView=window.messageInView(),
                     messageOverFigure=box.winfo_rooty() < canvas.winfo_rooty()
                     + canvas.winfo_height())
    with open(state + ".new", "w") as stream:
        json.dump(shown, stream)
    os.replace(state + ".new", state)
    monitor.root.after(500, dump)


build = monitor.buildWindow


def buildAndWatch():
    root = build()
    root.after(50, dump)
    return root


monitor.buildWindow = buildAndWatch
sys.exit(monitor.main(args))
