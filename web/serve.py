#!/usr/bin/env python3
"""Serves a built page on 127.0.0.1 (never another address).

    python3 web/serve.py DIR [PORT] [--gzip] [--port-file FILE]

--gzip sends .wasm, .data and .js compressed to a browser that accepts it,
as a real host would; PORT 0 takes a free port, written to --port-file.
"""
import functools
import gzip
import http.server
import io
import os
import sys

args = [a for a in sys.argv[1:] if not a.startswith("--")]
compress = "--gzip" in sys.argv
port_file = sys.argv[sys.argv.index("--port-file") + 1] if "--port-file" in sys.argv else None
if port_file in args:
    args.remove(port_file)
root = args[0] if args else "."
port = int(args[1]) if len(args) > 1 else 8080
packed = {}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".data": "application/octet-stream",
                      ".webmanifest": "application/manifest+json", ".svg": "image/svg+xml"}

    def send_head(self):
        path = self.translate_path(self.path)
        if (compress and os.path.splitext(path)[1] in (".wasm", ".data", ".js", ".html")
                and "gzip" in self.headers.get("Accept-Encoding", "") and os.path.isfile(path)):
            key = (path, os.path.getmtime(path))
            if key not in packed:
                with open(path, "rb") as f:
                    packed[key] = gzip.compress(f.read(), 9)
            body = packed[key]
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            return io.BytesIO(body)
        return super().send_head()

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, fmt, *a):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", port),
                                         functools.partial(Handler, directory=root))
if port_file:
    with open(port_file, "w") as f:
        f.write(str(server.server_address[1]))
print(f"serving {root} on http://127.0.0.1:{server.server_address[1]}/", flush=True)
server.serve_forever()
