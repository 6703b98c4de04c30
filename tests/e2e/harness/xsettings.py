"""A minimal XSETTINGS manager, the part of a desktop's settings daemon that
tells X programs their settings. GTK reads its window scale from
"Gdk/WindowScalingFactor" and follows changes while it runs, so a test can
change the scale of a running program as a desktop's display settings do."""

import ctypes
import struct

_PROP_MODE_REPLACE = 0
_CLIENT_MESSAGE = 33
_STRUCTURE_NOTIFY_MASK = 1 << 17


def _xlib():
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XCreateSimpleWindow.restype = ctypes.c_ulong
    xlib.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + \
        [ctypes.c_uint] * 3 + [ctypes.c_ulong] * 2
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                        ctypes.c_ulong]
    xlib.XGetSelectionOwner.restype = ctypes.c_ulong
    xlib.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    xlib.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                     ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                     ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                ctypes.c_void_p]
    xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return xlib


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


def _encode(serial, integers):
    """The _XSETTINGS_SETTINGS property: little-endian, integer settings only."""
    out = struct.pack("<B3xII", 0, serial, len(integers))
    for name, value in integers.items():
        raw = name.encode()
        out += struct.pack("<BxH", 0, len(raw)) + raw + b"\0" * (-len(raw) % 4)
        out += struct.pack("<Ii", serial, value)
    return out


class XSettingsManager:
    """Owns _XSETTINGS_S0 on `display` while open; set() publishes settings."""

    def __init__(self, display, integers):
        self._x = _xlib()
        self._display = self._x.XOpenDisplay(display.encode())
        if not self._display:
            raise RuntimeError(f"cannot open display {display}")
        root = self._x.XDefaultRootWindow(self._display)
        self._window = self._x.XCreateSimpleWindow(self._display, root, 0, 0, 1, 1, 0, 0, 0)
        self._type = self._x.XInternAtom(self._display, b"_XSETTINGS_SETTINGS", 0)
        selection = self._x.XInternAtom(self._display, b"_XSETTINGS_S0", 0)
        self._serial = 0
        self._settings = dict(integers)
        self._publish()
        self._x.XSetSelectionOwner(self._display, selection, self._window, 0)
        if self._x.XGetSelectionOwner(self._display, selection) != self._window:
            self.close()
            raise RuntimeError("another XSETTINGS manager runs")
        # Programs already running learn of the new manager from the root window.
        event = _Event()
        event.xclient.type = _CLIENT_MESSAGE
        event.xclient.window = root
        event.xclient.message_type = self._x.XInternAtom(self._display, b"MANAGER", 0)
        event.xclient.format = 32
        event.xclient.data[0] = 0  # CurrentTime
        event.xclient.data[1] = selection
        event.xclient.data[2] = self._window
        self._x.XSendEvent(self._display, root, 0, _STRUCTURE_NOTIFY_MASK, ctypes.byref(event))
        self._x.XSync(self._display, 0)

    def set(self, name, value):
        self._settings[name] = value
        self._publish()

    def _publish(self):
        self._serial += 1
        data = _encode(self._serial, self._settings)
        self._x.XChangeProperty(self._display, self._window, self._type, self._type, 8,
                                _PROP_MODE_REPLACE, data, len(data))
        self._x.XSync(self._display, 0)

    def close(self):
        if self._display:
            self._x.XCloseDisplay(self._display)
            self._display = None
