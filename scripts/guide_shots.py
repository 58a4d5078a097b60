#!/usr/bin/python3
"""Takes the pictures of the user guide: runs inside a11y_session.sh (see
guide-shots.sh), builds a small model the way a user would and saves PNGs
into the folder given as the first argument."""
import os
import subprocess
import sys
import time

import pyatspi

from qdrive import App

out = sys.argv[1]
guide = os.path.join(os.path.dirname(out.rstrip("/")), "user_guide.md")
taken = {}  # picture: width, height and the window it shows
app = App("quorvel_calculator")
time.sleep(1)


def window_id(title, timeout=10.0):
    """The X window whose name matches; waits for it to appear."""
    end = time.time() + timeout
    while True:
        ids = subprocess.run(["xdotool", "search", "--name", title],
                             capture_output=True, text=True).stdout.split()
        if ids:
            return ids[-1]
        if time.time() > end:
            subprocess.run(["import", "-window", "root", os.path.join(out, "failed.png")])
            raise RuntimeError(f"no window {title!r}")
        time.sleep(0.3)


def geometry(wid):
    text = subprocess.run(["xdotool", "getwindowgeometry", "--shell", wid],
                          capture_output=True, text=True).stdout
    g = dict(line.split("=") for line in text.split())
    return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])


def shoot(name, title=None, crop=None):
    """Saves the window with that title, or a part (x, y, w, h) of the screen."""
    time.sleep(0.8)
    path = os.path.join(out, name)
    if crop is None:
        crop = geometry(window_id(title))
    x, y, w, h = crop
    subprocess.run(["import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "+repage",
                    path], check=True)
    taken[name] = (w, h, title)
    print("saved", path)


def fill(cells, values):
    app.mouse(cells[0])
    for i, value in enumerate(values):
        app.mouse(cells[i], double=True)
        app.keys("ctrl+a")
        app.type(value)
        app.keys("Return")


def drag(cell, x, y):
    """Drags the frame of a cell by its title bar so that its grid starts at
    (x, y) on the screen."""
    e = cell.parent.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    gx, gy = e.x + 100, e.y - 33
    tx, ty = x + 100, y - 33
    subprocess.run(["xdotool", "mousemove", "--sync", str(gx), str(gy), "mousedown", "1"])
    for i in range(1, 11):
        subprocess.run(["xdotool", "mousemove", "--sync", str(gx + (tx - gx) * i // 10),
                        str(gy + (ty - gy) * i // 10)])
        time.sleep(0.03)
    subprocess.run(["xdotool", "mouseup", "1"])
    time.sleep(0.3)


def wizard(rows, cols, shot=None, resizes=False):
    app.menu("Data-matrix", "Matrix wizard..")
    dlg = app.window("Matrix wizard")
    for caption, value in (("Row`s count:", rows), ("Column`s count:", cols)):
        spin = app.find(caption, "spin button", root=dlg)
        app.mouse(spin)
        app.keys("ctrl+a")
        app.type(str(value))
    if shot:
        shoot(shot, "Matrix wizard")
    app.click(dlg, "OK")
    time.sleep(0.5)
    if resizes:
        app.click(app.window("Confirmation"), "Yes")
        time.sleep(0.5)


main = window_id("^Quorvel Calculator")
subprocess.run(["xdotool", "windowsize", "--sync", main, "1240", "860"])
time.sleep(0.5)

wizard(2, 2, shot="matrix-wizard.png")
a = app.find_all("table cell")
fill(a, ["2", "1", "1", "3"])
# With a frame active the wizard resizes that frame: B starts as a new
# matrix of the default size and is then made 2 x 2.
app.menu("Program", "New matrix..")
time.sleep(0.5)
wizard(2, 2)
b = app.find_all("table cell")[len(a):]
fill(b, ["1", "2", "3", "4"])

app.mouse(a[0])
app.menu("Math-operations", "Matrix multiplication..")
dlg = app.window("Two matrices operation")
shoot("two-matrices.png", "Two matrices operation")
app.click(dlg, "OK")
time.sleep(0.5)

app.mouse(a[0])
app.menu("Math-operations", "Matrix inversion")
app.mouse(b[0])
app.menu("Math-operations", "Determinant of matrix")

# The frames are laid out by hand so that every arrow and label shows: A and
# B above, below them the inverse of A, the product and the determinant of B.
first = {}
for cell in app.find_all("table cell"):
    first.setdefault(cell.name, cell)
product, inverse, det = first["5.0000"], first["0.6000"], first["-2.0000"]
for cell, x, y in ((inverse, 60, 530), (product, 350, 530), (det, 930, 530),
                   (b[0], 640, 180), (a[0], 60, 180)):
    drag(cell, x, y)
app.mouse(a[0])

app.mouse(a[0])
app.menu("Math-operations", "Scalar multiplication..")
dlg = app.window("Scalar operation")
shoot("scalar-operation.png", "Scalar operation")
app.click(dlg, "Cancel")

x, y, w, h = geometry(main)
shoot("desktop.png", crop=(x, y, w, h))

# A changed value in A: its results no longer agree with it.
fill(a[3:], ["4"])
app.mouse(b[0])
shoot("not-consistent.png", crop=(x, y + 100, w, 500))

# The reduced row echelon form of A, with the window of its steps.
app.mouse(a[0])
app.menu("Analysis", "Row echelon form (reduced), with steps..")
dlg = app.window("Steps of the reduced row echelon form")
shoot("echelon-steps.png", "Steps of the reduced row echelon form")
app.click(dlg, "Close")
time.sleep(0.5)

# Row operations by hand on A: two steps the hint suggests, then the
# window on the second one with the next hint shown.
app.mouse(a[0])
app.menu("Analysis", "Row operations..")
dlg = app.window("Row operations")
if dlg is None:
    subprocess.run(["import", "-window", "root", os.path.join(out, "failed.png")])
    raise RuntimeError("no window 'Row operations'")
for _ in range(2):
    app.click(dlg, "Hint")
    time.sleep(0.3)
    app.click(dlg, "Apply")
    time.sleep(0.5)
app.click(dlg, "Hint")
shoot("row-operations.png", "^Row operations$")

app.click(dlg, "Close")
time.sleep(0.5)
subprocess.run(["xdotool", "windowfocus", "--sync", main], check=False)
time.sleep(0.5)

# A 5 x 3 matrix of random integers and its chart.
app.menu("Program", "New matrix..")
time.sleep(0.5)
wizard(5, 3, resizes=True)
app.menu("Data-matrix", "Fill with..", "..random integral..")
app.click(app.window("Confirmation"), "Yes")
time.sleep(0.5)
app.menu("Math-operations", "Chart of matrix..")
time.sleep(1)
chart = window_id("^Chart of")
subprocess.run(["xdotool", "windowsize", "--sync", chart, "720", "480"])
shoot("chart.png", "^Chart of")
subprocess.run(["xdotool", "windowclose", chart])
time.sleep(0.5)

# The data of the same matrix in the print preview.
app.menu("Program", "Print..", "..active matrix data")
app.window("Print preview")
time.sleep(1)
preview = window_id("^Print preview")
subprocess.run(["xdotool", "windowsize", "--sync", preview, "900", "700"])
shoot("print-preview.png", "^Print preview")

# Every picture the guide shows was taken now, of its window at its size,
# and no other picture lies in the folder.
import re
shown = set(re.findall(r"\(images/([^)]+\.png)\)", open(guide, encoding="utf-8").read()))
problems = []
if shown != set(taken):
    problems.append(f"the guide shows {sorted(shown)}, the run took {sorted(taken)}")
for name, (w, h, title) in taken.items():
    size = subprocess.run(["identify", "-format", "%w %h", os.path.join(out, name)],
                          capture_output=True, text=True).stdout.split()
    if size != [str(w), str(h)]:
        problems.append(f"{name} is {size}, its window {title or 'the desktop'} {w} x {h}")
stray = set(f for f in os.listdir(out) if f.endswith(".png")) - set(taken)
if stray:
    problems.append(f"pictures no run takes: {sorted(stray)}")
for problem in problems:
    print("guide pictures:", problem)
sys.exit(1 if problems else 0)
