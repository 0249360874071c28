#!/usr/bin/env python3
"""Real X input through XTest on its own X connection. Reads commands from
standard input, one a line:
  click X Y        moves the pointer to X,Y and clicks the left button
  key A+B+c        presses a combination of keysyms
and prints for each the wall-clock time (ns since 1970) taken just before
the button or the main key went down."""
import ctypes
import sys
import time

x11 = ctypes.CDLL('libX11.so.6')
xtst = ctypes.CDLL('libXtst.so.6')
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]

display = x11.XOpenDisplay(None)
if not display:
    sys.exit('no X display')


def keycodes(combination):
    codes = []
    for name in combination.split('+'):
        code = x11.XKeysymToKeycode(display, x11.XStringToKeysym(name.encode()))
        if not code:
            sys.exit(f'no key code for {name}')
        codes.append(code)
    return codes


def press(combination):
    *modifiers, key = keycodes(combination)
    for code in modifiers:
        xtst.XTestFakeKeyEvent(display, code, 1, 0)
    x11.XSync(display, 0)
    sent = time.time_ns()
    xtst.XTestFakeKeyEvent(display, key, 1, 0)
    x11.XFlush(display)
    xtst.XTestFakeKeyEvent(display, key, 0, 0)
    for code in reversed(modifiers):
        xtst.XTestFakeKeyEvent(display, code, 0, 0)
    x11.XSync(display, 0)
    return sent


def click(x, y):
    xtst.XTestFakeMotionEvent(display, -1, x, y, 0)
    x11.XSync(display, 0)
    time.sleep(0.05)
    sent = time.time_ns()
    xtst.XTestFakeButtonEvent(display, 1, 1, 0)
    x11.XFlush(display)
    xtst.XTestFakeButtonEvent(display, 1, 0, 0)
    x11.XSync(display, 0)
    return sent


for line in sys.stdin:
    words = line.split()
    if not words:
        continue
    if words[0] == 'click':
        print(click(int(words[1]), int(words[2])), flush=True)
    elif words[0] == 'key':
        print(press(words[1]), flush=True)
    else:
        sys.exit(f'unknown command {words[0]}')
