#!/usr/bin/env python3
"""Presses two keys with xdotool a given time apart, the second only once the
program has read the first, so that the two reach it in reads of their own
however busy the machine (the time apart is then a lower bound).

    press_keys_apart.py PID FIRST MILLISECONDS SECOND

PID is the program reading the terminal (its standard input). It has read
the first key once no input waits in its terminal (a poll of the terminal
first moves bytes on their way into its input queue) and its count of bytes
read (/proc/PID/io) has grown since before the key was pressed.
"""
import os
import select
import subprocess
import sys
import time


def bytes_read(pid):
    with open(f"/proc/{pid}/io", encoding="ascii") as io:
        for line in io:
            name, value = line.split(":")
            if name == "rchar":
                return int(value)
    raise SystemExit(f"no read count for process {pid}")


def waiting(terminal):
    poller = select.poll()
    poller.register(terminal, select.POLLIN)
    return bool(poller.poll(0))


def main():
    pid, first, apart, second = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
    terminal = os.open(f"/proc/{pid}/fd/0", os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
    before = bytes_read(pid)
    pressed = time.monotonic()
    subprocess.run(["xdotool", "key", first], check=True)
    deadline = pressed + 300
    while waiting(terminal) or bytes_read(pid) <= before:
        if time.monotonic() > deadline:
            raise SystemExit(f"the program did not read {first}")
        time.sleep(0.001)
    time.sleep(max(0.0, pressed + apart / 1000 - time.monotonic()))
    subprocess.run(["xdotool", "key", second], check=True)


main()
