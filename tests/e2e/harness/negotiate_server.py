"""A web server that signs people in with Kerberos (HTTP "Negotiate").

It is also the proxy its tests point the program at: a request may name any
host in absolute form ("GET http://intranet.example.test/ HTTP/1.1"), so the
host names of the service principals need no name resolution. One line on
standard output for each thing a test waits on:

  listening <port>
  challenged <host>              a page was asked for with no Negotiate token
  signed-in <host> <principal>   a token was accepted
  refused <host> <reason>        a token was sent and did not verify
  report <host> <text>           the page shown reported itself (POST /report)

Run with the keytab in KRB5_KTNAME and the realm's KRB5_CONFIG.
"""
import base64
import http.server
import sys
import urllib.parse

import gssapi


def say(line):
    print(line, flush=True)


PAGE = """<!doctype html><title>{title}</title><p id=who>{text}</p>
<script>fetch('/report', {{method: 'POST', body: {report!r}}})</script>"""


class Handler(http.server.BaseHTTPRequestHandler):
    # Negotiate belongs to a connection: keep it open across the 401.
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def host(self):
        target = urllib.parse.urlsplit(self.path)
        return target.hostname or self.headers.get("Host", "").split(":")[0]

    def answer(self, status, body, headers=()):
        data = body.encode()
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        say("report %s %s" % (self.host(), self.rfile.read(length).decode()))
        self.answer(204, "")

    def do_GET(self):
        host = self.host()
        if urllib.parse.urlsplit(self.path).path == "/favicon.ico":
            return self.answer(404, "")
        auth = self.headers.get("Authorization", "")
        if not auth.startswith("Negotiate "):
            say("challenged " + host)
            page = PAGE.format(title="Sign in", text="Sign in to continue.", report="login")
            return self.answer(401, page, [("WWW-Authenticate", "Negotiate")])
        try:
            context = gssapi.SecurityContext(usage="accept")
            reply = context.step(base64.b64decode(auth[len("Negotiate "):]))
        except gssapi.exceptions.GSSError as error:
            say("refused %s %s" % (host, str(error).replace("\n", " ")))
            page = PAGE.format(title="Sign in", text="Sign in to continue.", report="login")
            return self.answer(401, page, [("WWW-Authenticate", "Negotiate")])
        principal = str(context.initiator_name)
        say("signed-in %s %s" % (host, principal))
        headers = [("WWW-Authenticate", "Negotiate " + base64.b64encode(reply).decode())] if reply else []
        page = PAGE.format(title="Signed in", text="Signed in as " + principal, report="signed-in " + principal)
        self.answer(200, page, headers)


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    say("listening %d" % server.server_address[1])
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
