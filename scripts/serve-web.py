#!/usr/bin/env python3
"""Serves the browser build (build-web/ by default) over http and prints its address.

usage: serve-web.py [DIR] [--port N] [--host ADDR]
--port 0 picks a free port. The first line printed is the page's address; the browser tests read
it. Files are served with their types (.wasm as application/wasm), and never from a cache, so a
rebuilt page is what a reload shows.
"""
import argparse
import functools
import http.server
import socket
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".data": "application/octet-stream"}

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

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
