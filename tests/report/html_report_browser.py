#!/usr/bin/env python3
"""Opens the HTML report of `zelvanor score` in headless Chromium and checks what a reader sees.

    html_report_browser.py ZELVANOR EXAMPLES_DIR

Scores the four models of examples/puzzles/rp01 and a file that is not a structure (--keep-going)
and loads the report through Chromium's DevTools protocol (the standard library only: a small
WebSocket client is below). It checks that the page runs without a script error; that the table
has one row per model, the failed one saying why; that a header's click sorts the rows by its
column; that the 3-D view is drawn (the screenshot of its canvas is not of one colour); and that
clicking another row draws another model. Exit status 77 (skipped) when Chromium is missing, or
when this zelvanor was built without the viewer.
"""
import base64
import json
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time
import urllib.request
import zlib

MODELS = ["1_bujnicki_1_rpr.pdb", "1_bujnicki_2_rpr.pdb", "1_bujnicki_3_rpr.pdb", "1_bujnicki_4_rpr.pdb"]


class WebSocket:
    """A client of RFC 6455 text frames: enough for the DevTools protocol."""

    def __init__(self, url):
        assert url.startswith("ws://")
        host_port, path = url[5:].split("/", 1)
        host, port = host_port.split(":")
        self.sock = socket.create_connection((host, int(port)), timeout=60)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET /{path} HTTP/1.1\r\nHost: {host_port}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                           "Sec-WebSocket-Version: 13\r\n\r\n").encode())
        response = b""
        while b"\r\n\r\n" not in response:
            response += self.sock.recv(4096)
        head, self.buffer = response.split(b"\r\n\r\n", 1)
        if b" 101 " not in head.split(b"\r\n")[0]:
            raise RuntimeError("WebSocket upgrade refused: " + head.decode(errors="replace"))

    def _read(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(1 << 20)
            if not chunk:
                raise RuntimeError("DevTools connection closed")
            self.buffer += chunk
        data, self.buffer = self.buffer[:n], self.buffer[n:]
        return data

    def send(self, text):
        payload = text.encode()
        mask = os.urandom(4)
        n = len(payload)
        header = bytes([0x81]) + (bytes([0x80 | n]) if n < 126 else
                                  bytes([0x80 | 126]) + struct.pack(">H", n) if n < 65536 else
                                  bytes([0x80 | 127]) + struct.pack(">Q", n))
        self.sock.sendall(header + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload)))

    def receive(self):
        message = b""
        while True:
            first, second = self._read(2)
            n = second & 0x7F
            if n == 126:
                n = struct.unpack(">H", self._read(2))[0]
            elif n == 127:
                n = struct.unpack(">Q", self._read(8))[0]
            payload = self._read(n)
            message += payload
            if first & 0x80:
                return message.decode()


class Page:
    def __init__(self, url):
        self.ws = WebSocket(url)
        self.next_id = 0
        self.events = []

    def call(self, method, **params):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.receive())
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message["result"]
            self.events.append(message)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def wait_for(self, expression, seconds=60):
        end = time.time() + seconds
        while time.time() < end:
            if self.evaluate(expression):
                return
            time.sleep(0.2)
        raise RuntimeError("timed out waiting for " + expression)

    def click(self, selector):
        box = self.evaluate(f"(function(){{var e=document.querySelector({json.dumps(selector)});"
                            "e.scrollIntoView({block:'center'});var r=e.getBoundingClientRect();"
                            "return [r.left+r.width/2, r.top+r.height/2];})()")
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=box[0], y=box[1], button="left", clickCount=1)

    def screenshot(self, selector):
        self.evaluate(f"document.querySelector({json.dumps(selector)}).scrollIntoView({{block:'center'}})")
        time.sleep(0.5)
        r = self.evaluate(f"(function(){{var r=document.querySelector({json.dumps(selector)})"
                          ".getBoundingClientRect();return [r.left,r.top,r.width,r.height];})()")
        shot = self.call("Page.captureScreenshot", format="png",
                         clip={"x": r[0], "y": r[1], "width": r[2], "height": r[3], "scale": 1})
        return decode_png(base64.b64decode(shot["data"]))

    def script_errors(self):
        errors = [e["params"]["exceptionDetails"] for e in self.events if e.get("method") == "Runtime.exceptionThrown"]
        errors += [e["params"]["entry"]["text"] for e in self.events
                   if e.get("method") == "Log.entryAdded" and e["params"]["entry"]["level"] == "error"
                   and e["params"]["entry"].get("source") == "javascript"]
        return errors


def decode_png(data):
    """The pixels of an 8-bit RGB or RGBA PNG as rows of (r, g, b) tuples."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat = 8, b""
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), (depth, colour)
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            upleft = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - upleft
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - upleft)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else upleft)) & 0xFF
        rows.append([tuple(line[i:i + 3]) for i in range(0, stride, channels)])
        previous = line
    return rows


def variance(pixels):
    values = [sum(p) / 3 for row in pixels for p in row]
    mean = sum(values) / len(values)
    return sum((v - mean) ** 2 for v in values) / len(values)


def check(condition, message):
    if not condition:
        print("FAILED: " + message)
        sys.exit(1)
    print("ok: " + message)


def main():
    zelvanor, examples = sys.argv[1], sys.argv[2]
    chromium = shutil.which("chromium") or shutil.which("chromium-browser") or shutil.which("google-chrome")
    if chromium is None:
        print("skipped: no chromium (scripts/bootstrap test installs it)")
        return 77
    work = tempfile.mkdtemp(prefix="zelvanor_html_")
    try:
        rp01 = os.path.join(examples, "puzzles", "rp01")
        broken = os.path.join(work, "broken.pdb")
        with open(broken, "w") as f:
            f.write("no atoms here\n")
        report = os.path.join(work, "report.html")
        run = subprocess.run([zelvanor, "score", "--keep-going", os.path.join(rp01, "1_solution_0_rpr.pdb")] +
                             [os.path.join(rp01, m) for m in MODELS] + [broken, "--html", report],
                             capture_output=True, text=True)
        if "built without the 3-D viewer" in run.stderr:
            print("skipped: " + run.stderr.strip())
            return 77
        check(run.returncode == 1 and os.path.exists(report), "score --keep-going writes the report, status 1")
        html = open(report, encoding="utf-8").read()
        check("http://" not in html.replace("http://www.w3.org/2000/svg", "").split("<script>")[0] and
              "<link" not in html and "src=\"http" not in html, "the page loads nothing from elsewhere")

        chrome = subprocess.Popen([chromium, "--headless=new", "--no-sandbox", "--disable-gpu-sandbox",
                                   "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-first-run",
                                   "--remote-debugging-port=0", "--user-data-dir=" + os.path.join(work, "profile"),
                                   "--window-size=1400,1600", "about:blank"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                                  # Its scratch folders go into the work folder, which is removed.
                                  env=dict(os.environ, TMPDIR=work))
        try:
            port = None
            for line in chrome.stderr:
                if "DevTools listening on ws://" in line:
                    port = int(line.split("ws://")[1].split("/")[0].split(":")[1])
                    break
            check(port is not None, "Chromium starts with its DevTools port")
            targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list"))
            page = Page([t for t in targets if t["type"] == "page"][0]["webSocketDebuggerUrl"])
            page.call("Runtime.enable")
            page.call("Log.enable")
            page.call("Page.enable")
            page.call("Page.navigate", url="file://" + report)
            page.wait_for("document.readyState === 'complete' && window.zelvanorReport && zelvanorReport.ready")
            time.sleep(1.0)
            errors = page.script_errors() + page.evaluate("zelvanorReport.errors")
            check(not errors, "the page runs without a script error " + str(errors))

            rows = page.evaluate("Array.from(document.querySelectorAll('#ranking tbody tr'))"
                                 ".map(r => r.querySelector('th').textContent)")
            check(sorted(rows) == sorted([os.path.join(rp01, m) for m in MODELS] + [broken]),
                  "the table has one row per model, each with its full file name")
            reason = page.evaluate("document.querySelector('#ranking tr.failed').textContent")
            check(broken in reason and "not scored" in reason and "not a structure file" in reason,
                  "the model that failed to load shows its row with the reason")

            def column(key):
                return page.evaluate(
                    "(function(){var h=Array.from(document.querySelectorAll('#ranking thead th'));"
                    f"var c=h.findIndex(x => x.textContent === {json.dumps(key)});"
                    "return Array.from(document.querySelectorAll('#ranking tbody tr:not(.failed)'))"
                    ".map(r => Number(r.cells[c].getAttribute('data-value')));})()")

            distances, psis = column("distance"), column("psi")
            check(distances == sorted(distances), "the rows come best first by distance")
            page.click("#ranking thead th:nth-child(7) button")  # psi
            check(page.evaluate("document.querySelector('#ranking thead th:nth-child(7)').textContent") == "psi",
                  "the seventh column is psi")
            after = column("psi")
            check(after == sorted(psis) and after != psis, "a click on psi sorts the rows by it, ascending")
            page.click("#ranking thead th:nth-child(7) button")
            check(column("psi") == sorted(psis, reverse=True), "a second click sorts them the other way")
            check(page.evaluate("document.querySelector('#ranking tbody tr:last-child').className") == "failed",
                  "the failed row stays last")

            first = page.screenshot("#viewer")
            spread = variance(first)
            check(spread > 50, f"the 3-D view is drawn (pixel variance {spread:.0f})")
            shown = page.evaluate("zelvanorReport.shown")
            page.click("#ranking tbody tr[data-view]:not([aria-selected]):not(.failed)")
            page.wait_for(f"zelvanorReport.shown !== {shown}")
            second = page.screenshot("#viewer")
            changed = sum(a != b for ra, rb in zip(first, second) for a, b in zip(ra, rb))
            check(changed > 500, f"a click on another row draws another model ({changed} pixels changed)")
            check(page.evaluate("zelvanorReport.placement") == "global (TM-score)",
                  "the model is placed by the global superposition first")
            check(page.evaluate("document.getElementById('view-placement').parentNode.hidden") is False and
                  page.evaluate("document.getElementById('view-placement').options.length") == 2,
                  "the superposition can be chosen: global or dravex")
            page.evaluate("(function () { var c = document.getElementById('view-placement'); c.value = 'dravex';"
                          " c.dispatchEvent(new Event('change')); return true; })()")
            page.wait_for("zelvanorReport.placement === 'dravex'")
            third = page.screenshot("#viewer")
            changed = sum(a != b for ra, rb in zip(second, third) for a, b in zip(ra, rb))
            check(changed > 500, f"the dravex superposition draws the model elsewhere ({changed} pixels changed)")
            errors = page.script_errors() + page.evaluate("zelvanorReport.errors")
            check(not errors, "no script error after the clicks " + str(errors))
        finally:
            chrome.terminate()
            chrome.wait(timeout=30)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
