"""A throw-away PostgreSQL cluster in a folder of its own, for the tests,
the load test and scripts/serve.

    cluster = pgcluster.Cluster()          # a new folder under /tmp
    cluster.start()
    url = cluster.create_database("lexora")     # postgresql:///lexora?host=...
    ...
    cluster.stop()                         # and the folder goes

Cluster(folder) keeps its data in folder/data, so a cluster made by one
command can be started and stopped by later ones (remove=False keeps the
folder at stop). initdb and pg_ctl run as the running user; as root they
run as the "postgres" system user, since PostgreSQL refuses to run as
root. The cluster listens on no TCP port, only on a Unix socket in its
folder, which only its owner (and root) may enter: that is what guards
it, so connections inside need no password.

    python3 -m lexora.pgcluster start FOLDER    prints the URL of database lexora
    python3 -m lexora.pgcluster stop FOLDER
"""

import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import urllib.parse

RUN_SECONDS = 120
SUPERUSER = "lexora"
_DATABASE_NAME = re.compile(r"[a-z_][a-z0-9_]{0,62}")
# Settings for a cluster that only serves this machine's tests and trials.
DEFAULT_SETTINGS = {"max_connections": "200", "shared_buffers": "64MB"}


class ClusterError(RuntimeError):
    pass


def binaries():
    """The folder of initdb and pg_ctl: Debian keeps them out of PATH, in
    /usr/lib/postgresql/VERSION/bin (the newest version is taken)."""
    found = shutil.which("initdb")
    if found:
        return os.path.dirname(os.path.realpath(found))
    versions = glob.glob("/usr/lib/postgresql/*/bin/initdb")
    versions.sort(key=lambda p: [int(n) for n in re.findall(r"\d+", p)])
    if not versions:
        raise ClusterError("PostgreSQL is not installed (Debian package postgresql)")
    return os.path.dirname(versions[-1])


class Cluster:
    def __init__(self, folder=None, remove=None, settings=None):
        self.owned = folder is None
        self.folder = os.path.abspath(folder or tempfile.mkdtemp(prefix="lexora-pg-"))
        self.remove = self.owned if remove is None else remove
        self.data = os.path.join(self.folder, "data")
        self.log = os.path.join(self.folder, "postgresql.log")
        self.settings = dict(DEFAULT_SETTINGS, **(settings or {}))
        self.bin = binaries()
        self.as_postgres = os.geteuid() == 0

    def _run(self, program, *args):
        """Runs a PostgreSQL program as the cluster's owner; ClusterError
        with its messages when it fails."""
        command = [os.path.join(self.bin, program), *args]
        if self.as_postgres:
            command = ["runuser", "-u", "postgres", "--"] + command
        done = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True,
                              text=True, timeout=RUN_SECONDS)
        if done.returncode != 0:
            raise ClusterError("%s failed: %s%s" % (program, done.stderr.strip(),
                                                    self._log_tail()))
        return done.stdout

    def _log_tail(self):
        try:
            with open(self.log, encoding="utf-8", errors="replace") as handle:
                return "\n" + "".join(handle.readlines()[-10:])
        except OSError:
            return ""

    def start(self):
        """Makes the cluster when its folder has none, then starts it and
        waits until it accepts connections."""
        os.makedirs(self.folder, mode=0o700, exist_ok=True)
        os.chmod(self.folder, 0o700)
        if self.as_postgres:
            shutil.chown(self.folder, "postgres", "postgres")
        if not os.path.isdir(self.data):
            self._run("initdb", "-D", self.data, "-A", "trust", "-U", SUPERUSER,
                      "-E", "UTF8", "--locale=C", "--no-instructions")
            self._write_settings()
        self._run("pg_ctl", "-D", self.data, "-l", self.log, "-w", "-t", str(RUN_SECONDS),
                  "start")
        return self

    def _write_settings(self):
        lines = ["listen_addresses = ''",
                 "unix_socket_directories = '%s'" % self.folder.replace("'", "''")]
        lines += ["%s = '%s'" % (key, str(value).replace("'", "''"))
                  for key, value in self.settings.items()]
        with open(os.path.join(self.data, "postgresql.conf"), "a", encoding="utf-8") as conf:
            conf.write("\n# lexora throw-away cluster\n" + "\n".join(lines) + "\n")

    def restart(self, mode="fast"):
        """Stops the server (mode fast, or immediate: as if it crashed) and
        starts it again."""
        self._run("pg_ctl", "-D", self.data, "-m", mode, "-w", "stop")
        self._run("pg_ctl", "-D", self.data, "-l", self.log, "-w", "-t", str(RUN_SECONDS),
                  "start")

    def running(self):
        command = [os.path.join(self.bin, "pg_ctl"), "-D", self.data, "status"]
        if self.as_postgres:
            command = ["runuser", "-u", "postgres", "--"] + command
        return subprocess.run(command, capture_output=True, timeout=RUN_SECONDS).returncode == 0

    def stop(self):
        """Stops the server when it runs; removes the folder when it was
        made here (or remove=True)."""
        try:
            if os.path.isdir(self.data) and self.running():
                self._run("pg_ctl", "-D", self.data, "-m", "fast", "-w", "stop")
        finally:
            if self.remove:
                shutil.rmtree(self.folder, ignore_errors=True)

    def url(self, database):
        return "postgresql:///%s?host=%s&user=%s" % (
            database, urllib.parse.quote(self.folder, safe="/"), SUPERUSER)

    def create_database(self, name):
        """Creates an empty database and returns its URL."""
        if not _DATABASE_NAME.fullmatch(name):
            raise ValueError("database names are a-z, 0-9 and _")
        from .pgstate import driver
        db = driver().connect(self.url("postgres"))
        try:
            db.autocommit = True
            with db.cursor() as cursor:
                cursor.execute("create database %s" % name)
        finally:
            db.close()
        return self.url(name)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()
        return False


def main(argv):
    if len(argv) != 2 or argv[0] not in ("start", "stop"):
        print("usage: python3 -m lexora.pgcluster start|stop FOLDER", file=sys.stderr)
        return 2
    cluster = Cluster(argv[1], remove=False)
    if argv[0] == "stop":
        cluster.stop()
        return 0
    fresh = not os.path.isdir(cluster.data)
    cluster.start()
    print(cluster.create_database("lexora") if fresh else cluster.url("lexora"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
