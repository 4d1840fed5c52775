#!/usr/bin/env python3
"""Serves the browser build (build-web/ by default) over http and prints its address.

usage: serve-web.py [DIR] [--port N] [--host ADDR]
--port 0 picks a free port. The first line printed is the page's address; the browser tests read
it. Files are served with their types (.wasm as application/wasm). A file with a brotli (.br) or
gzip (.gz) copy beside it is sent as that copy, with its Content-Encoding, to a browser that
accepts it. Files named by their content's hash (index.<hash>.wasm) never change, so browsers may
keep them for a year; every other file (the page, its service worker, the manifest) is asked
again each time, so a rebuilt page is what a reload shows.
"""
import argparse
import functools
import http.server
import os
import re
import socket
import sys

ENCODINGS = (("br", ".br"), ("gzip", ".gz"))
HASHED = re.compile(r"\.[0-9a-f]{12}\.[a-z]+$")


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".data": "application/octet-stream",
                      ".webmanifest": "application/manifest+json"}

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?")[0].endswith("/"):
                return super().send_head()  # the redirect to DIR/
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.send_error(404, "File not found")
            return None
        accepted = {e.split(";")[0].strip() for e in self.headers.get("Accept-Encoding", "").split(",")}
        sent, encoding = path, None
        for name, suffix in ENCODINGS:
            if name in accepted and os.path.isfile(path + suffix):
                sent, encoding = path + suffix, name
                break
        f = open(sent, "rb")
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Cache-Control", "public, max-age=31536000, immutable" if HASHED.search(path)
                         else "no-cache")
        self.end_headers()
        return f

    def log_message(self, *args):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("dir", nargs="?", default="build-web")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--host", default="0.0.0.0")
    args = parser.parse_args()
    handler = functools.partial(Handler, directory=args.dir)
    server = http.server.ThreadingHTTPServer((args.host, args.port), handler)
    port = server.server_address[1]
    shown = "localhost" if args.host in ("0.0.0.0", "127.0.0.1") else args.host
    print(f"http://{shown}:{port}/", flush=True)
    if args.host == "0.0.0.0":
        try:  # the address a phone on the same network opens
            with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
                s.connect(("192.0.2.1", 9))
                print(f"on this network: http://{s.getsockname()[0]}:{port}/", flush=True)
        except OSError:
            pass
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
