#!/usr/bin/env python3
"""Presses one key combination through XTest on its own X connection, once per
line read from standard input, and prints the wall-clock time (ns since 1970)
taken just before the main key went down."""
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

display = x11.XOpenDisplay(None)
if not display:
    sys.exit('no X display')
codes = []
for name in sys.argv[1].split('+'):
    code = x11.XKeysymToKeycode(display, x11.XStringToKeysym(name.encode()))
    if not code:
        sys.exit(f'no key code for {name}')
    codes.append(code)
*modifiers, key = codes


def fake(code, down):
    xtst.XTestFakeKeyEvent(display, code, 1 if down else 0, 0)


for _ in sys.stdin:
    for code in modifiers:
        fake(code, True)
    x11.XSync(display, 0)
    sent = time.time_ns()
    fake(key, True)
    x11.XFlush(display)
    print(sent, flush=True)
    fake(key, False)
    for code in reversed(modifiers):
        fake(code, False)
    x11.XSync(display, 0)
