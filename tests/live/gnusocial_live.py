#!/usr/bin/env python3
"""warblet-cli against a real GNU social 1.20 server on loopback.

The server comes from the kit in ../shared/servers/gnusocial-live (PHP's own server and Apache
2.4 in front of one MariaDB). Each command's result is compared with what the server itself
holds, asked through its API with the kit's accounts. Every process the kit started is stopped
and its folder deleted however the run ends.

Usage: gnusocial_live.py WARBLET_CLI KIT_DIR [UI_TESTS]
Exit status: 0 when every check held, 1 when one did not, 77 when the kit is absent or cannot
start (1 instead when CI is set).
"""
import base64
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request
import xml.etree.ElementTree as ET

SKIP = 77
PASSWORDS = {"alice": "alicepass1", "bob": "bobpass1"}


def give_up(reason):
    """The kit is not there or did not start: skip, or fail where CI must run the suite."""
    if os.environ.get("CI"):
        print(f"FAIL: {reason}")
        sys.exit(1)
    print(f"SKIP: {reason}")
    sys.exit(SKIP)


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Server:
    """The kit's server: started once, asked directly, stopped at the end."""

    def __init__(self, kit):
        self.kit = kit
        self.env = {}

    def start(self):
        started = subprocess.run(
            [os.path.join(self.kit, "start.sh"), "--apache-port", str(free_port())],
            capture_output=True, text=True, timeout=1200)
        for line in started.stdout.splitlines():
            name, _, value = line.partition("=")
            self.env[name] = value
        if started.returncode != 0 or "API_ROOT" not in self.env:
            last = (started.stderr.strip().splitlines() or ["no output"])[-1]
            self.stop()
            give_up(f"the GNU social kit did not start: {last}")
        with open(os.path.join(self.env["STATEDIR"], "env"), encoding="utf-8") as seeded:
            for line in seeded:
                name, _, value = line.strip().partition("=")
                self.env.setdefault(name, value)

    def stop(self):
        if self.env.get("STATEDIR"):
            subprocess.run([os.path.join(self.kit, "stop.sh"), self.env["STATEDIR"], "--clean"],
                           capture_output=True, timeout=120)
            self.env.pop("STATEDIR")

    def get(self, path, user="alice"):
        """The server's answer to GET path under its API root, as an element tree; None for an
        answer that is an HTTP error."""
        request = urllib.request.Request(f"{self.env['API_ROOT']}/{path}")
        token = base64.b64encode(f"{user}:{PASSWORDS[user]}".encode()).decode()
        request.add_header("Authorization", f"Basic {token}")
        try:
            with urllib.request.urlopen(request, timeout=60) as answer:
                document = answer.read().decode("utf-8")
        except urllib.error.HTTPError:
            return None
        # Some of its documents use a "statusnet:" prefix they never declare.
        return ET.fromstring(re.sub(r"<(/?)[A-Za-z_]+:", r"<\1", document))

    def statuses(self, path, user="alice"):
        """The statuses (or direct messages) of a list document: id, text and what they answer."""
        root = self.get(path, user)
        found = []
        for status in (e for e in root.iter() if e.tag in ("status", "direct_message")):
            found.append({
                "id": int(status.findtext("id")),
                "text": status.findtext("text"),
                "in_reply_to": status.findtext("in_reply_to_status_id") or "",
                "repeat_of": status.findtext("retweeted_status/id") or "",
            })
        return found

    def status(self, status_id):
        """The status with that id, or None when the server has none."""
        root = self.get(f"statuses/show/{status_id}.xml")
        if root is None:
            return None
        return {"id": int(root.findtext("id")), "text": root.findtext("text"),
                "in_reply_to": root.findtext("in_reply_to_status_id") or "",
                "source": root.findtext("source") or ""}


class Cli:
    """warblet-cli in a data folder of its own."""

    def __init__(self, program, folder):
        self.program = program
        self.folder = folder

    def run(self, *words, status=0):
        done = subprocess.run([self.program, "--data-dir", self.folder, *words],
                              capture_output=True, text=True, timeout=300)
        if done.returncode != status:
            raise AssertionError(f"warblet-cli {' '.join(words)[:120]} exited {done.returncode}, "
                                 f"not {status}: {done.stderr.strip()[:500]}")
        return done.stdout, done.stderr

    def entries(self, *words):
        out, _ = self.run(*words)
        return [json.loads(line) for line in out.splitlines() if line.strip()]


class Suite:
    def __init__(self, server, cli_program, work):
        self.server = server
        self.work = work
        self.alice = Cli(cli_program, os.path.join(work, "alice"))
        self.bob = Cli(cli_program, os.path.join(work, "bob"))
        self.apache = Cli(cli_program, os.path.join(work, "apache"))
        self.failures = []

    def check(self, name, test):
        began = time.monotonic()
        try:
            test()
            print(f"ok   {name} ({time.monotonic() - began:.1f} s)", flush=True)
        except Exception as failure:  # one check's fault, of whatever kind, ends only that check
            print(f"FAIL {name}: {type(failure).__name__}: {failure}", flush=True)
            self.failures.append(name)

    # --- the checks, in the order a new user would meet them ---

    def server_found(self):
        root = self.server.env["API_ROOT"]
        out, _ = self.alice.run("service", "set", root)
        expect(f"GNU social 1.20.10-release, text limit 1000 at {root}" in out, out)
        out, _ = self.alice.run("service", "show")
        expect(f"server={root}" in out and "flavour=gnusocial" in out, out)
        # The site's bare address, as the window's Check takes it, names the server too.
        site = "/".join(root.split("/")[:3])
        out, _ = self.alice.run("service", "set", site)
        expect("GNU social 1.20.10-release, text limit 1000 at http://" in out, out)
        self.alice.run("service", "set", root)
        self.bob.run("service", "set", root)
        apache_root = self.server.env["APACHE_API_ROOT"]
        out, _ = self.apache.run("service", "set", apache_root)
        expect(f"at {apache_root}" in out, out)

    def accounts(self):
        self.alice.run("account", "set", "alice", PASSWORDS["alice"])
        self.bob.run("account", "set", "bob", PASSWORDS["bob"])
        self.apache.run("account", "set", "alice", PASSWORDS["alice"])
        out, _ = self.alice.run("account", "show")
        expect("alice" in out, out)

    def timelines(self):
        for kind, path in (("timeline", "statuses/home_timeline.xml?count=200"),
                           ("mentions", "statuses/mentions.xml?count=200"),
                           ("directmessages", "direct_messages.xml?count=200")):
            held = self.server.statuses(path)
            shown = self.alice.entries("fetch", kind, "--count", "200")
            expect(Pairs(shown) == Pairs(held),
                   f"{kind}: the program shows {Pairs(shown)}, the server holds {Pairs(held)}")
            expect(held, f"{kind}: the seeded server holds nothing")
        messages = [entry["text"] for entry in self.alice.entries("fetch", "directmessages")]
        expect("Private hello from bob to alice" in messages, messages)

    def list_timeline(self):
        held = self.server.statuses("alice/lists/friends/statuses.xml")
        shown = self.alice.entries("fetch", "list", "alice", "friends")
        expect(Pairs(shown) == Pairs(held), f"{Pairs(shown)} against {Pairs(held)}")
        expect(held, "the list holds nothing")

    def subscriptions(self):
        root = self.server.get("lists/subscriptions.xml", user="bob")
        held = sorted(f"{entry.findtext('name')},{entry.findtext('user/screen_name')}"
                      for entry in root.iter("list"))
        out, _ = self.bob.run("subscriptions")
        shown = sorted(json.loads(line) for line in out.splitlines())
        expect(shown == held and "friends,alice" in held, f"{shown} against {held}")

    def search(self):
        shown = self.alice.entries("fetch", "search", "東京タワー")
        ids = [entry["id"] for entry in shown]
        notice = int(self.server.env["NOTICE_JAPANESE_ID"])
        expect(notice in ids, f"the search found {ids}")
        source = self.server.status(notice)["source"]
        found = [entry["source"] for entry in shown if entry["id"] == notice]
        expect(found == [source] and source, f"the source is {found}, the server's {source!r}")

    def posts(self):
        stamp = str(int(time.time()))
        texts = [f"plain live post {stamp}",
                 f"& < > ; = + # % all kept {stamp}",
                 f"日本語の投稿と絵文字 🎉🐦 {stamp}"]
        for text in texts:
            printed = self.alice.entries("post", text)
            newest = self.server.statuses("statuses/user_timeline.xml?screen_name=alice")[0]
            expect(newest["text"] == text, f"the server holds {newest['text']!r} for {text!r}")
            expect(Pairs(printed) == Pairs([newest]), f"post printed {printed}")
        shown = [entry["text"] for entry in self.alice.entries("fetch", "timeline", "--count", "5")]
        expect(all(text in shown for text in texts), f"the timeline shows {shown}")

    def reply(self):
        answered = self.server.env["NOTICE_REPLY_ID"]
        self.alice.run("post", "@bob and a reply to you", "--reply", answered)
        newest = self.server.statuses("statuses/user_timeline.xml?screen_name=alice")[0]
        expect(newest["in_reply_to"] == answered,
               f"the reply answers {newest['in_reply_to']!r}, not {answered}")

    def post_through_apache(self):
        text = f"through Apache 東京 {int(time.time())}"
        self.apache.run("post", text)
        newest = self.server.statuses("statuses/user_timeline.xml?screen_name=alice")[0]
        expect(newest["text"] == text, f"the server holds {newest['text']!r}")
        # 1,000 Japanese characters, the server's limit: 9,000 bytes once percent-encoded, more
        # than Apache lets a request line hold.
        stamp = str(int(time.time()))
        longest = stamp + "長" * (1000 - len(stamp))
        self.apache.run("post", longest)
        newest = self.server.statuses("statuses/user_timeline.xml?screen_name=alice")[0]
        expect(newest["text"] == longest, f"the server holds {len(newest['text'])} characters")

    def favourites(self):
        status = self.server.env["NOTICE_SPECIAL_ID"]
        self.alice.run("favorite", status)
        favourites = [entry["id"] for entry in self.server.statuses("favorites.xml")]
        expect(int(status) in favourites, f"favourites after favorite: {favourites}")
        self.alice.run("unfavorite", status)
        favourites = [entry["id"] for entry in self.server.statuses("favorites.xml")]
        expect(int(status) not in favourites, f"favourites after unfavorite: {favourites}")

    def repeat(self):
        status = self.server.env["NOTICE_REPLY_ID"]
        printed = self.alice.entries("repeat", status)
        timeline = self.server.statuses("statuses/user_timeline.xml?screen_name=alice")
        repeats = [entry["repeat_of"] for entry in timeline]
        expect(status in repeats, f"alice's repeats: {repeats}")
        expect([entry["id"] for entry in printed] == [timeline[0]["id"]], f"repeat printed {printed}")

    def message(self):
        """GNU social 1.20 stores a new message, then answers 500: the program must say it was
        sent, and never send it twice."""
        text = f"a message to bob & co. 手紙 {int(time.time())}"
        self.alice.run("message", "bob", text)
        sent = [entry["text"] for entry in self.server.statuses("direct_messages/sent.xml")]
        expect(sent.count(text) == 1, f"sent {sent.count(text)} times: {sent[:3]}")
        received = [entry["text"] for entry in self.server.statuses("direct_messages.xml", "bob")]
        expect(text in received, f"bob has {received[:3]}")

    def delete(self):
        text = f"to be deleted {int(time.time())}"
        self.alice.run("post", text)
        posted = self.server.statuses("statuses/user_timeline.xml?screen_name=alice")[0]
        expect(posted["text"] == text, posted)
        self.alice.run("delete", str(posted["id"]))
        expect(self.server.status(posted["id"]) is None, "the server still has the status")
        noted = os.path.join(self.alice.folder, "log",
                             f"alice@{self.server.env['API_ROOT'].split('/')[2]}", "deleted.txt")
        with open(noted, encoding="utf-8") as deleted:
            expect(str(posted["id"]) in deleted.read().split(), "not noted in deleted.txt")

    def conversation(self):
        reply = self.server.env["NOTICE_REPLY_ID"]
        shown = [entry["id"] for entry in self.alice.entries("conversation", reply)]
        held = [int(self.server.env["NOTICE_PLAIN_ID"]), int(reply)]
        expect(shown == held, f"the conversation is {shown}, the server's {held}")
        answered = self.server.status(reply)["in_reply_to"]
        expect(answered == self.server.env["NOTICE_PLAIN_ID"], answered)

    def window(self, ui_tests):
        """The window, offscreen, against the same server: the first fetch after OK, one post."""
        held = self.server.statuses("statuses/home_timeline.xml?count=200")
        favourites = Pairs(self.server.statuses("favorites.xml"))
        text = f"from the window 窓から {int(time.time())}"
        environment = dict(os.environ, QT_QPA_PLATFORM="offscreen",
                           WARBLET_LIVE_API_ROOT=self.server.env["API_ROOT"],
                           WARBLET_LIVE_TIMELINE_IDS=",".join(str(s["id"]) for s in held),
                           WARBLET_LIVE_POST_TEXT=text)
        done = subprocess.run([ui_tests, "--gtest_filter=LiveServer.*"], env=environment,
                              cwd=os.path.dirname(ui_tests), capture_output=True, text=True,
                              timeout=300)
        expect(done.returncode == 0 and "[  PASSED  ] 1 test" in done.stdout,
               done.stdout[-2000:] + done.stderr[-1000:])
        newest = self.server.statuses("statuses/user_timeline.xml?screen_name=alice")[0]
        expect(newest["text"] == text, f"the server holds {newest['text']!r} for {text!r}")
        # A direct message's number names some status: its favourite key must send nothing.
        now = Pairs(self.server.statuses("favorites.xml"))
        expect(now == favourites, f"the favourites changed from {favourites} to {now}")


def expect(condition, what):
    if not condition:
        raise AssertionError(str(what)[:2000])


def Pairs(entries):
    return sorted((int(entry["id"]), entry["text"]) for entry in entries)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    cli_program = os.path.realpath(sys.argv[1])
    kit = os.path.realpath(sys.argv[2])
    ui_tests = os.path.realpath(sys.argv[3]) if len(sys.argv) > 3 else None
    if not os.path.isfile(os.path.join(kit, "start.sh")):
        give_up(f"no GNU social kit at {kit}")
    # ctest's time-out and a ^C end the run through the finally below.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    began = time.monotonic()
    server = Server(kit)
    work = tempfile.mkdtemp(prefix="warblet-live.")
    try:
        server.start()
        print(f"the server started in {time.monotonic() - began:.1f} s", flush=True)
        suite = Suite(server, cli_program, work)
        for name in ("server_found", "accounts", "timelines", "list_timeline", "subscriptions",
                     "search", "posts", "reply", "post_through_apache", "favourites", "repeat",
                     "message", "delete", "conversation"):
            suite.check(name, getattr(suite, name))
        if ui_tests:
            suite.check("window", lambda: suite.window(ui_tests))
    finally:
        server.stop()
        shutil.rmtree(work, ignore_errors=True)
    print(f"{len(suite.failures)} of the checks failed; {time.monotonic() - began:.1f} s in all")
    return 1 if suite.failures else 0


if __name__ == "__main__":
    sys.exit(main())
