# Scripted HTTPS server for the font-service tests.
#
#   python3 fake_server.py FOLDER CERT KEY ROGUE_CERT ROGUE_KEY
#
# Listens on two loopback ports, the first with CERT, the second with
# ROGUE_CERT, and prints "PORT ROGUE_PORT" on one line. Every GET is looked
# up in FOLDER/routes.json, an object keyed by host and path with query
# ("api.github.com/repos/google/fonts/git/trees/main"), each value one answer:
#   "status" (200 when absent), "location" (a Location header), and the body
#   from "json" (a value written as JSON), "file" (a file's bytes), "size"
#   (that many "x" bytes) or "body" (a text); anything else is 404.
# Every request is logged to FOLDER/requests.log as one JSON line with its
# "target", "user_agent" and "accept". Ends when its standard input closes,
# and after ten minutes at the latest.
import json
import os
import ssl
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

folder, cert, key, rogue_cert, rogue_key = sys.argv[1:6]
lock = threading.Lock()


def answer_body(route):
    if "json" in route:
        return json.dumps(route["json"]).encode("utf-8")
    if "file" in route:
        with open(route["file"], "rb") as stream:
            return stream.read()
    if "size" in route:
        return b"x" * route["size"]
    return route.get("body", "").encode("utf-8")


class Handler(BaseHTTPRequestHandler):
    def do_GET(self):
        host = (self.headers.get("Host") or "").split(":")[0].lower()
        target = host + self.path
        with lock:
            with open(os.path.join(folder, "requests.log"), "a", encoding="utf-8") as log:
                entry = {
                    "target": target,
                    "user_agent": self.headers.get("User-Agent"),
                    "accept": self.headers.get("Accept"),
                }
                log.write(json.dumps(entry) + "\n")
            with open(os.path.join(folder, "routes.json"), encoding="utf-8") as stream:
                routes = json.load(stream)
        route = routes.get(target)
        if route is None:
            route = {"status": 404, "body": "not found"}
        body = answer_body(route)
        self.send_response(route.get("status", 200))
        if "location" in route:
            self.send_header("Location", route["location"])
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *arguments):
        pass


def listen(certificate, private_key):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(certificate, private_key)
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server.server_address[1]


timer = threading.Timer(600, os._exit, (2,))
timer.daemon = True
timer.start()
ports = (listen(cert, key), listen(rogue_cert, rogue_key))
print(*ports, flush=True)
sys.stdin.read()
os._exit(0)
