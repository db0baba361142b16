#!/usr/bin/env python3
"""The maker's cross-promotion service, stood in for on this machine.

Serves, on 127.0.0.1 only (a free port unless --port is given):
  GET  /remote-config    the remote configuration: {"ads": "<the promotion list of ads.json, as text>"}
  GET  /media/<file>     the promotion pictures in media/ (drawn by tools/contentgen/promotions.py)
  POST /collect          the analytics collector: takes {"events": [...]} and prints each event

    python3 tools/adservice/serve.py              # serve, and print how to point the game at it
    python3 tools/adservice/serve.py --play [ARGS] # serve and start ./play ARGS against it; stops with the game

The game reads the addresses from VORLANA_REMOTE_CONFIG_URL and VORLANA_COLLECTOR_URL.
"""
import argparse
import http.server
import json
import os
import subprocess
import sys
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
MEDIA = os.path.join(HERE, "media")
MAX_POST = 256 * 1024


def remote_config(base):
    with open(os.path.join(HERE, "ads.json"), encoding="utf-8") as f:
        ads = json.load(f)
    ads.pop("_note", None)
    text = json.dumps(ads).replace("{base}", base)
    return json.dumps({"ads": text}).encode("utf-8")


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "VorlanaAdService/1"

    def answer(self, status, body=b"", kind="text/plain"):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        path = self.path.split("?", 1)[0]
        if path == "/remote-config":
            self.answer(200, remote_config(self.server.base), "application/json")
            return
        if path.startswith("/media/"):
            name = path[len("/media/"):]
            # Plain file names from media/ only.
            if name and "/" not in name and "\\" not in name and not name.startswith("."):
                file = os.path.join(MEDIA, name)
                if os.path.isfile(file):
                    with open(file, "rb") as f:
                        self.answer(200, f.read(), "image/png")
                    return
        self.answer(404, b"not here")

    def do_POST(self):
        if self.path != "/collect":
            self.answer(404, b"not here")
            return
        length = int(self.headers.get("Content-Length") or 0)
        if length <= 0 or length > MAX_POST:
            self.answer(413 if length > MAX_POST else 400, b"bad length")
            return
        try:
            events = json.loads(self.rfile.read(length)).get("events", [])
        except (ValueError, AttributeError):
            self.answer(400, b"not a batch")
            return
        for event in events if isinstance(events, list) else []:
            print("analytics:", json.dumps(event), flush=True)
        self.answer(204)

    def log_message(self, fmt, *args):
        print("ad service:", fmt % args, file=sys.stderr, flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--port", type=int, default=0, help="port on 127.0.0.1 (default: a free one)")
    parser.add_argument("--play", nargs=argparse.REMAINDER, help="start ./play with these arguments against the service")
    args = parser.parse_args()

    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    server.base = "http://127.0.0.1:%d" % server.server_address[1]
    env = {
        "VORLANA_REMOTE_CONFIG_URL": server.base + "/remote-config",
        "VORLANA_COLLECTOR_URL": server.base + "/collect",
    }
    print("Ad service on %s" % server.base, flush=True)
    if args.play is None:
        print("Point the game at it:\n  %s ./play" % " ".join("%s=%s" % kv for kv in env.items()), flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
        return 0
    threading.Thread(target=server.serve_forever, daemon=True).start()
    code = subprocess.call([os.path.join(ROOT, "play")] + args.play, env=dict(os.environ, **env))
    server.shutdown()
    return code


if __name__ == "__main__":
    sys.exit(main())
