"""Version check, page update with its counter log, and the page files."""

import os
import unittest

from support import FIXTURES, RunningServer, ServerTest

PORTAL = os.path.join(FIXTURES, "portal")
COUNTERS = ("&AppLaunch=4&UserInput=7&IndexDisplay=2&NetworkQueryTotal=9"
            "&NetworkQueryForced=1&Voice=3&Suggest=5&Translate=6")


def pageupdate_request(statistics=COUNTERS, vendor="lexoraweb"):
    return ("GET http://portal.lexora.test/pageupdate?vendor=%s&localVersion=1&imei=35123"
            "&keyfrom=vovez.1.0.0.ppc%s&large=true HTTP/1.1\r\nContent-Length: 0\r\n"
            "Host: portal.lexora.test\r\nAccept-Encoding: gzip\r\nConnection: Keep-Alive"
            "\r\n\r\n" % (vendor, statistics)).encode()


def body_of(answer):
    return answer.partition(b"\r\n\r\n")[2]


class PortalTest(ServerTest):

    def test_softupdate(self):
        root = self.server.xml("/softupdate?vender=lexoraweb&imei=&keyfrom=vovez.1.0.0.ppc")
        self.assertEqual(root.tag, "dictversion")
        self.assertEqual(root.findtext("ppc/latestversion"), "1.0.1")
        self.assertEqual(root.findtext("ppc/downloadurl"),
                         "http://www.lexora.test/download/LexoraDict.cab")

    def test_pageupdate_announces_files_and_logs_counters(self):
        import xml.etree.ElementTree as ET
        root = ET.fromstring(body_of(self.server.raw(pageupdate_request())))
        self.assertEqual(root.tag, "info")
        self.assertEqual(root.findtext("version"), "3")
        self.assertEqual([u.text for u in root.findall("url")],
                         ["http://portal.lexora.test/portal/index3.htm",
                          "http://portal.lexora.test/portal/logo3.png"])
        self.server.raw(pageupdate_request("&AppLaunch=1%0Aforged&UserInput=x", "a%20b"))
        with open(os.path.join(self.server.state, "pageupdate.log"), encoding="utf-8") as log:
            lines = log.read().splitlines()
        self.assertEqual(len(lines), 2)
        self.assertRegex(lines[0], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ vendor=lexoraweb "
                                   r"imei=35123 localVersion=1 large=true AppLaunch=4 "
                                   r"UserInput=7 IndexDisplay=2 NetworkQueryTotal=9 "
                                   r"NetworkQueryForced=1 Voice=3 Suggest=5 Translate=6$")
        self.assertIn("vendor=? ", lines[1])
        self.assertIn("AppLaunch=? UserInput=? IndexDisplay=?", lines[1])

    def test_page_files_by_their_full_address(self):
        for name in ("index3.htm", "logo3.png"):
            with self.subTest(name=name):
                request = ("GET http://portal.lexora.test/portal/%s HTTP/1.1\r\n"
                           "Content-Length: 0\r\nHost: fanyi.lexora.test\r\n"
                           "Accept-Encoding: gzip\r\nConnection: Keep-Alive\r\n\r\n" % name)
                with open(os.path.join(PORTAL, name), "rb") as handle:
                    self.assertEqual(body_of(self.server.raw(request.encode())), handle.read())

    def test_other_names_are_not_served(self):
        for name in ("missing.htm", ".hidden", "..%2fdictionary.tsv", "%2e%2e/sentences.tsv",
                     "sub/index3.htm", ""):
            with self.subTest(name=name):
                self.assertEqual(self.server.get("/portal/" + name)[0], 404)


class NoPortalTest(unittest.TestCase):

    def test_defaults_announce_nothing_new(self):
        server = RunningServer(data=[os.path.join(FIXTURES, "full")])
        try:
            self.assertEqual(server.xml("/softupdate").findtext("ppc/latestversion"), "1.0.0")
            root = server.xml("/pageupdate?vendor=lexoraweb&localVersion=1")
            self.assertEqual(root.findtext("version"), "1")
            self.assertEqual(root.findall("url"), [])
        finally:
            server.stop()


if __name__ == "__main__":
    unittest.main()
