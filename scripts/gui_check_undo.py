#!/usr/bin/python3
"""Undo and redo as a person uses them, and a recovery after kill -9: runs
inside a11y_session.sh (see gui-check-undo.sh). Each command kind is done
through the menus, undone with Ctrl+Z and redone with Ctrl+Shift+Z, and the
desktop's cells and frames are compared with the state before and after.
Then the program is killed in the middle of unsaved work and started
again, and the work must come back. Exits with 1 on the first difference."""
import os
import signal
import subprocess
import sys
import time

from qdrive import App

app = App("quorvel_calculator")
time.sleep(1)
failures = []


def desktop():
    """What the desktop shows: every cell's text, frame by frame."""
    return [app.text_of(n) for n in app.find_all("table cell")]


def focus_main_window():
    """The virtual X server has no window manager: the input focus goes back
    to the main window by hand once a dialog has closed."""
    ids = subprocess.run(["xdotool", "search", "--name", "^Quorvel Calculator"],
                         capture_output=True, text=True).stdout.split()
    if ids:
        subprocess.run(["xdotool", "windowfocus", "--sync", ids[0]], check=False)


def answer(caption):
    """Presses the button of the question window, when one is up."""
    for title in ("Confirmation", "Information", "Question"):
        dialog = app.window(title, timeout=1.5)
        if dialog is not None:
            app.click(dialog, caption)
            time.sleep(0.5)
            focus_main_window()
            return


def check(name, act):
    before = desktop()
    act()
    time.sleep(0.8)
    after = desktop()
    if after == before:
        failures.append(f"{name}: the command changed nothing: {after}")
    app.keys("ctrl+z")
    time.sleep(0.8)
    undone = desktop()
    if undone != before:
        failures.append(f"{name}: undo did not bring the desktop back: {before} / {undone}")
    app.keys("ctrl+shift+z")
    time.sleep(0.8)
    if desktop() != after:
        failures.append(f"{name}: redo did not do it again")
    print(name, "checked", flush=True)


check("new matrix", lambda: app.menu("Program", "New matrix.."))


def typing():
    cell = app.find_all("table cell")[0]
    app.mouse(cell, double=True)
    app.keys("ctrl+a")
    app.type("7")
    app.keys("Return")
    app.mouse(app.find_all("table cell")[4])


check("typing", typing)
def fill():
    app.menu("Data-matrix", "Fill with..", "..identity matrix (unit)")
    answer("Yes")


check("fill with identity", fill)
check("add row", lambda: app.menu("Data-matrix", "Add row"))


check("transposition", lambda: app.menu("Math-operations", "Matrix transposition"))
check("clone", lambda: app.menu("Data-matrix", "Clone matrix"))


def close_matrix():
    app.menu("Desktop", "Close (delete) matrix")
    answer("Yes")


check("close matrix", close_matrix)


def close_all():
    app.menu("Desktop", "Close all matrices")
    answer("Yes")


check("close all", close_all)

# Unsaved work, then the program is killed before it could end.
interval = int(os.environ.get("RECOVERY_INTERVAL", "10"))
app.menu("Program", "New matrix..")
cell = app.find_all("table cell")[0]
app.mouse(cell, double=True)
app.keys("ctrl+a")
app.type("42")
app.keys("Return")
time.sleep(interval + 3)
work = desktop()
os.kill(int(os.environ["APP_PID"]), signal.SIGKILL)
time.sleep(1)
again = subprocess.Popen([os.environ["APP_EXE"]], stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
time.sleep(3)
app = App("quorvel_calculator")
question = app.window("Confirmation", timeout=10)
if question is None:
    failures.append("recovery: no question at the start after the kill")
else:
    app.click(question, "Yes")
    time.sleep(1.5)
    focus_main_window()
    # The copy holds the values; the grid shows them with its decimals.
    def values(cells):
        return [float(text) for text in cells]
    if values(desktop()) != values(work):
        failures.append(f"recovery: the work did not come back: {work} / {desktop()}")
again.terminate()

for failure in failures:
    print("FAILED:", failure)
sys.exit(1 if failures else 0)
