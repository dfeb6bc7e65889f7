# Network sandbox for the font-service tests, loaded by python3 through
# PYTHONPATH. The four service hosts on port 443 lead to the loopback test
# server whose port FONT_TEST_PORT names; every other name and address is
# refused, so nothing run under it reaches the network. Prints nothing.
import errno
import os
import socket

FONT_SERVICE_SANDBOX = True

_HOSTS = frozenset(("www.googleapis.com", "api.github.com", "raw.githubusercontent.com", "fonts.gstatic.com"))
_port = os.environ.get("FONT_TEST_PORT", "")
_LOOPBACK = ("127.0.0.1", int(_port)) if _port.isdigit() else None
_connect = socket.socket.connect
_connect_ex = socket.socket.connect_ex


def _getaddrinfo(host, port, family=0, type=0, proto=0, flags=0):
    name = host.decode("ascii", "replace") if isinstance(host, bytes) else host
    if _LOOPBACK is not None and isinstance(name, str) and name.lower() in _HOSTS and str(port) == "443":
        return [(socket.AF_INET, socket.SOCK_STREAM, socket.IPPROTO_TCP, "", _LOOPBACK)]
    raise socket.gaierror(socket.EAI_NONAME, "name refused by the test sandbox")


def _allowed(sock, address):
    return (
        _LOOPBACK is not None
        and sock.family == socket.AF_INET
        and isinstance(address, tuple)
        and tuple(address) == _LOOPBACK
    )


def _checked_connect(self, address):
    if not _allowed(self, address):
        raise ConnectionRefusedError(errno.ECONNREFUSED, "address refused by the test sandbox")
    return _connect(self, address)


def _checked_connect_ex(self, address):
    if not _allowed(self, address):
        return errno.ECONNREFUSED
    return _connect_ex(self, address)


socket.getaddrinfo = _getaddrinfo
socket.socket.connect = _checked_connect
socket.socket.connect_ex = _checked_connect_ex
