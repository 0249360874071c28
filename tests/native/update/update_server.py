#!/usr/bin/env python3
"""Serves a folder on 127.0.0.1 for the updater tests and prints its port.

/files/NAME     the file with its Content-Length
/nolength/NAME  the file in several pieces, no length announced (HTTP/1.0, ends at close)
/status/CODE    an empty answer with that status
/slow/NAME      the file with its length, after a pause of 1.5 s
/drip/SECONDS   one byte every 0.1 s for that long, no length announced
/endless/BYTES  that many zero bytes made on the fly, no length announced
"""
import http.server
import os
import sys
import time

ROOT = sys.argv[1]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def do_GET(self):
        parts = self.path.split("/", 2)
        if len(parts) < 3:
            return self.send_error(404)
        kind, name = parts[1], parts[2]
        if kind in ("drip", "endless"):
            return self.stream(kind, float(name))
        if kind == "status":
            self.send_response(int(name))
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        path = os.path.join(ROOT, os.path.basename(name))
        if not os.path.isfile(path):
            return self.send_error(404)
        with open(path, "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        if kind == "slow":
            time.sleep(1.5)
        if kind in ("files", "slow"):
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        self.end_headers()
        step = max(1, len(body) // 4)
        for start in range(0, len(body), step):
            self.wfile.write(body[start:start + step])
            self.wfile.flush()
            time.sleep(0.02)  # separate pieces on the client side


    def stream(self, kind, amount):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.end_headers()
        try:
            if kind == "drip":
                ends = time.monotonic() + amount
                while time.monotonic() < ends:
                    self.wfile.write(b"x")
                    self.wfile.flush()
                    time.sleep(0.1)
                return
            block = bytes(1 << 20)
            left = int(amount)
            while left > 0:
                self.wfile.write(block[:min(left, len(block))])
                left -= len(block)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the client gave up, as it should


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass


server = Server(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
