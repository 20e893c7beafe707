"""Version check, start-page update and the page files, from a portal folder.

portal/portal.ini says what to announce:

    [softupdate]
    latestversion = 1.0.1
    downloadurl = http://www.lexora.test/download/LexoraDict.cab
    [pageupdate]
    version = 2
    startpage = index.htm
    logo = logo.jpg
    base = http://portal.lexora.test/portal/     ; optional

The start page and logo files sit beside portal.ini and are served at
"/portal/NAME". Every page-update request appends one line with the time and
the reported usage counters to pageupdate.log in the state folder.
"""

import configparser
import datetime
import os
import re
import threading

from .xmltext import cdata, document, element

COUNTERS = ("AppLaunch", "UserInput", "IndexDisplay", "NetworkQueryTotal",
            "NetworkQueryForced", "Voice", "Suggest", "Translate")
MAX_FILE = 4 << 20
MAX_LOG = 8 << 20       # pageupdate.log is moved to pageupdate.log.1 beyond this
_FILE_NAME = re.compile(r"^[A-Za-z0-9][A-Za-z0-9._-]{0,30}$")
_HOST = re.compile(r"^[A-Za-z0-9.-]{1,200}(:[0-9]{1,5})?$")
_VERSION = re.compile(r"^\d{1,6}\.\d{1,6}\.\d{1,6}$")
TYPES = {".htm": "text/html; charset=utf-8", ".html": "text/html; charset=utf-8",
         ".jpg": "image/jpeg", ".jpeg": "image/jpeg", ".png": "image/png",
         ".gif": "image/gif"}
DEFAULT_DOWNLOAD = "http://www.lexora.test/download/LexoraDict.cab"


class Portal:
    def __init__(self, folder, log_path):
        self.folder = folder            # None: no portal folder
        self.log_path = log_path
        self.log_lock = threading.Lock()
        config = configparser.ConfigParser(inline_comment_prefixes=(";", "#"))
        if folder:
            config.read(os.path.join(folder, "portal.ini"), encoding="utf-8")
        get = lambda section, key, default: config.get(section, key, fallback=default).strip()
        self.latest = get("softupdate", "latestversion", "1.0.0")
        if not _VERSION.match(self.latest):
            raise ValueError("portal.ini: latestversion must be three numbers")
        self.download = get("softupdate", "downloadurl", DEFAULT_DOWNLOAD)
        version = get("pageupdate", "version", "1")
        if not version.isdigit():
            raise ValueError("portal.ini: page version must be a number")
        self.page_version = int(version)
        self.files = [get("pageupdate", key, "") for key in ("startpage", "logo")]
        for name in self.files:
            if name and not _FILE_NAME.match(name):
                raise ValueError("portal.ini: bad file name %r" % name)
        self.base = get("pageupdate", "base", "")

    def softupdate_answer(self):
        ppc = element("latestversion", self.latest) + element("downloadurl", cdata(self.download))
        return document("dictversion", [element("ppc", ppc)])

    def pageupdate_answer(self, query, host):
        """Records the counters and announces the page version and files."""
        self.record(query)
        parts = [element("version", str(self.page_version))]
        base = self.base or "http://%s/portal/" % (host if _HOST.match(host or "")
                                                   else "portal.lexora.test")
        for name in self.files:
            if name:
                parts.append(element("url", cdata(base + name)))
        return document("info", parts)

    def record(self, query):
        """One log line: UTC time, vendor, IMEI, page version, screen, counters."""
        def clean(value, pattern, limit):
            value = value[:limit]
            return value if re.fullmatch(pattern, value) else "?"
        fields = [datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ"),
                  "vendor=" + clean(query.get("vendor", ""), r"[A-Za-z0-9._-]*", 32),
                  "imei=" + clean(query.get("imei", ""), r"[0-9]*", 20),
                  "localVersion=" + clean(query.get("localVersion", ""), r"[0-9]*", 9),
                  "large=" + clean(query.get("large", ""), r"true|false", 5)]
        fields += ["%s=%s" % (name, clean(query.get(name, ""), r"[0-9]{1,10}", 10))
                   for name in COUNTERS]
        with self.log_lock:
            if os.path.isfile(self.log_path) and os.path.getsize(self.log_path) > MAX_LOG:
                os.replace(self.log_path, self.log_path + ".1")
            with open(self.log_path, "a", encoding="utf-8") as log:
                log.write(" ".join(fields) + "\n")

    def file(self, name):
        """(bytes, content type) of a portal file, or None."""
        if not self.folder or not _FILE_NAME.match(name):
            return None
        path = os.path.join(self.folder, name)
        if not os.path.isfile(path) or os.path.getsize(path) > MAX_FILE:
            return None
        with open(path, "rb") as handle:
            data = handle.read(MAX_FILE)
        kind = TYPES.get(os.path.splitext(name)[1].lower(), "application/octet-stream")
        return data, kind
