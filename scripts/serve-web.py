#!/usr/bin/env python3
"""Serves the web page (build-web/ by default) on 127.0.0.1 with the MIME types browsers insist on
(application/wasm lets the browser compile the module while it downloads), and the compressed
copies the build writes beside each file (NAME.br, NAME.gz) to browsers that accept them.

    python3 scripts/serve-web.py [DIR] [--port N]

ORB_SERVE_LOG=1 prints one line per request on stderr:
    "GET /index.wasm" 200 br 470193
(method and path, status, the encoding sent or "-", and the body's bytes on the wire).
"""
import argparse
import email.utils
import functools
import http.server
import os
import sys
import urllib.parse


# Tried in this order: the smaller first.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted_encodings(header):
    """The content codings an Accept-Encoding header allows (q=0 refuses one)."""
    accepted = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        q = 1.0
        for param in params.split(";"):
            key, _, value = param.strip().partition("=")
            if key == "q":
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        if name and q > 0:
            accepted.add(name.strip().lower())
    return accepted


class PageHandler(http.server.SimpleHTTPRequestHandler):
    # Keeps connections open between requests, as any real host does.
    protocol_version = "HTTP/1.1"
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".webmanifest": "application/manifest+json",
        ".json": "application/json",
        ".png": "image/png",
        ".svg": "image/svg+xml",
        ".css": "text/css",
        ".html": "text/html; charset=utf-8",
    }

    def file_of(self):
        """The file a request names (a folder's index.html), or None for anything else."""
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not urllib.parse.urlsplit(self.path).path.endswith("/"):
                return None  # the base class redirects to the address with a slash
            path = os.path.join(path, "index.html")
        return path if os.path.isfile(path) else None

    def compressed_copy(self, path):
        """(encoding, path) of the copy to send instead of `path`, or (None, path). A copy older
        than its file is left over from an earlier build and is never sent (whole seconds: some
        compressors keep the file's time without its fraction)."""
        accepted = accepted_encodings(self.headers.get("Accept-Encoding"))
        mtime = int(os.stat(path).st_mtime)
        for encoding, suffix in ENCODINGS:
            copy = path + suffix
            if encoding in accepted and os.path.isfile(copy) and int(os.stat(copy).st_mtime) >= mtime:
                return encoding, copy
        return None, path

    def send_head(self):
        path = self.file_of()
        if path is None:
            return super().send_head()
        has_copies = any(os.path.isfile(path + suffix) for _, suffix in ENCODINGS)
        encoding, sent = self.compressed_copy(path)
        try:
            f = open(sent, "rb")
        except OSError:
            self.send_error(404, "File not found")
            return None
        stat = os.fstat(f.fileno())
        modified = max(stat.st_mtime, os.stat(path).st_mtime)
        since = self.headers.get("If-Modified-Since")
        if since and not self.headers.get("If-None-Match"):
            try:
                if int(modified) <= email.utils.parsedate_to_datetime(since).timestamp():
                    f.close()
                    self.send_response(304)
                    if has_copies:
                        self.send_header("Vary", "Accept-Encoding")
                    self.end_headers()
                    return None
            except (TypeError, ValueError, OverflowError, IndexError):
                pass
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        if has_copies:
            # Caches keep one copy per encoding the browser asked for.
            self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(stat.st_size))
        self.send_header("Last-Modified", self.date_time_string(modified))
        self.end_headers()
        self.sent = (encoding or "-", stat.st_size)
        return f

    def end_headers(self):
        # Every reload asks again, so a rebuilt page is what the browser gets.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def handle_one_request(self):
        self.sent = ("-", 0)
        self.status = None
        super().handle_one_request()
        if os.environ.get("ORB_SERVE_LOG") and self.status is not None:
            encoding, size = self.sent
            body = size if self.command == "GET" else 0
            sys.stderr.write(f'"{self.command} {self.path}" {int(self.status)} {encoding} {body}\n')
            sys.stderr.flush()

    def log_request(self, code="-", size="-"):
        self.status = code

    def log_message(self, format, *args):
        if os.environ.get("ORB_SERVE_LOG"):
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("dir", nargs="?", default="build-web")
    parser.add_argument("--port", type=int, default=8731)
    args = parser.parse_args()
    handler = functools.partial(PageHandler, directory=os.path.abspath(args.dir))
    with http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler) as server:
        print(f"serving {args.dir} on http://127.0.0.1:{args.port}/", flush=True)
        server.serve_forever()


if __name__ == "__main__":
    main()
