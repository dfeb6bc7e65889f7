#!/usr/bin/env python3
# A stand-in for "aspell -a" with scripted behaviours, chosen by the
# language argument (--lang=NAME). When ASPELL_STUB_LOG names a file, the
# arguments go to it as one JSON line first, then every line read.
#
# Words: "hello", "world", "the", "don't" and added words are correct,
# "teh" has three suggestions, a word without an ASCII letter gets its
# empty line alone (as Aspell answers a word of another script than its
# dictionary's), everything else none.
import json
import os
import sys
import time

GREETING = b"@(#) International Ispell Version 3.1.20 (but really Aspell 0.60.8)\n"

args = sys.argv[1:]
lang = next((a[len("--lang="):] for a in args if a.startswith("--lang=")), "")
log_path = os.environ.get("ASPELL_STUB_LOG")
out = sys.stdout.buffer
known = {"hello", "world", "the", "don't"}


def log(text):
    if log_path:
        with open(log_path, "a") as f:
            f.write(text + "\n")


def send(data, stream=out):
    stream.write(data)
    stream.flush()


def result(word):
    if not any(c.isascii() and c.isalpha() for c in word):
        return b"\n"
    if word in known:
        return b"*\n\n"
    if word == "teh":
        return b"& teh 3 1: the, then, ten\n\n"
    return b"# " + word.encode() + b" 1\n\n"


log(json.dumps(args))
if lang == "dead":
    sys.exit(1)
if lang == "nogreet":
    send(b"@(#) International Ispell Version 3.1.20\n")
elif lang == "closedin":
    os.close(0)
    send(GREETING)
    time.sleep(30)
    sys.exit(0)
else:
    send(GREETING)

answered = 0
for raw in sys.stdin.buffer:
    line = raw.decode("utf-8", "replace").rstrip("\n")
    log(line)
    if line.startswith("*"):
        if lang != "noadd":
            known.add(line[1:])
        continue
    if line == "#" or not line.startswith("^"):
        continue
    word = line[1:]
    answered += 1
    reply = result(word)
    if lang == "crlf":
        send(reply.replace(b"\n", b"\r\n"))
    elif lang == "split":
        for i in range(0, len(reply), 2):
            send(reply[i:i + 2])
            time.sleep(0.003)
    elif lang == "twice":
        send(reply + reply)
    elif lang == "stderr":
        send(b"Warning: odd\x1b[31m thing\n", sys.stderr.buffer)
        send(reply)
    elif lang == "slow":
        # Never answers: the exchange ends by its limit or its cancel flag.
        time.sleep(3600)
        send(reply)
    elif lang == "flood":
        send(b"*\n" * (600 * 1024))
    elif lang == "longline":
        send(b"&" * (70 * 1024))
    elif lang == "badutf8":
        send(b"& teh 1 1: th\xff\n\n")
    elif lang == "exit":
        sys.exit(0)
    elif lang == "short":
        if answered > 1:
            sys.exit(0)
        send(reply)
    elif lang == "twelve":
        pieces = ["s%d" % i for i in range(1, 12)]
        pieces.insert(2, "x" * 300)
        send(("& teh 12 1: " + ", ".join(pieces) + "\n\n").encode())
    elif lang == "nocolon":
        send(b"& teh 3 1 the, then, ten\n\n")
    else:
        send(reply)
