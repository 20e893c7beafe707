"""Command line: serving, and the operator's account commands.

    lexora-server [--host H] [--port P] [--data DIR]... [--state STORE] [--files DIR]
                  [--auto-register] [--answer-mode MODE] [--reuse-port]
    lexora-server adduser NAME [--state STORE]     password on standard input
    lexora-server deluser NAME [--state STORE]
    lexora-server index [--data DIR]... [--state STORE]   build the data indexes

STORE is a folder (the SQLite file lexora.db in it, and the server's other
files), an SQLite file (*.db) or a postgresql:// URL. The server's other
files (pronunciations, the usage log) go to --files, by default the folder
of the SQLite file or, for a database, the default state folder.
"""

import argparse
import getpass
import os
import sys
import urllib.parse

from . import accounts, httpio, server
from .app import App
from .dictionary import LARGE_SOURCES, REPO_DATA, Dictionary, large_source
from .portal import Portal
from .speech import Speech
from . import statedb

MAX_PASSWORD = 256
DATABASE_SCHEMES = ("postgresql://", "postgres://")


def default_state():
    base = os.environ.get("XDG_STATE_HOME") or os.path.join(os.path.expanduser("~"),
                                                             ".local", "state")
    return os.path.join(base, "lexora-server")


def _common(default):
    """--state, --files and --data, accepted before and after a subcommand."""
    common = argparse.ArgumentParser(add_help=False)
    common.add_argument("--state", default=default,
                        help="folder for accounts, wordbooks, caches and logs, or a "
                             "postgresql:// URL for accounts, sessions and wordbooks")
    common.add_argument("--files", default=default,
                        help="folder for pronunciations, logs and caches (default: the "
                             "state folder; the default state folder for a database)")
    common.add_argument("--data", action="append", default=default,
                        help="data folder (repeatable; earlier folders win)")
    return common


def user_cache():
    return os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")


def index_dir(state_dir):
    """Where the indexes of the large data files go: the user's cache, so
    that servers with fresh state folders (tests) build them only once;
    the state folder when the cache cannot be written."""
    folder = os.path.join(user_cache(), "lexora-server", "index")
    try:
        os.makedirs(folder, exist_ok=True)
        return folder if os.access(folder, os.W_OK) else os.path.join(state_dir, "cache")
    except OSError:
        return os.path.join(state_dir, "cache")


def default_data():
    """The downloaded open data when it is there, then the fixture sources
    of the repository. The open data comes first because the handset's
    offline dictionary is built from it whenever it exists (scripts/run),
    so a word reads the same offline and online; the fixture lists only
    add the words the open data lacks."""
    full = os.path.join(user_cache(), "lexora-data")
    folders = []
    if any(large_source(full, places) for places, _, _ in LARGE_SOURCES):
        folders.append(full)
    if os.path.isdir(REPO_DATA):
        folders.append(REPO_DATA)
    return folders


def parse_args(argv):
    parser = argparse.ArgumentParser(prog="lexora-server", parents=[_common(None)],
                                     description="Lexora reference server")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--auto-register", action="store_true",
                        help="create an account at its first login")
    parser.add_argument("--answer-mode", choices=httpio.ANSWER_MODES, default="length")
    parser.add_argument("--reuse-port", action="store_true",
                        help="let other server processes listen on the same port")
    commands = parser.add_subparsers(dest="command")
    for name in ("adduser", "deluser"):
        sub = commands.add_parser(name, parents=[_common(argparse.SUPPRESS)])
        sub.add_argument("name")
    commands.add_parser("index", parents=[_common(argparse.SUPPRESS)])
    return parser.parse_args(argv)


def open_store(location):
    """The state store. One that cannot be opened (a database that does not
    answer, a file that is no database) is a ValueError naming why, so that
    the operator reads one line instead of the driver's traceback."""
    try:
        return statedb.open_state(location)
    except (OSError, ValueError):
        raise
    except Exception as err:            # the database drivers' own errors
        reason = (str(err).strip().splitlines() or [type(err).__name__])[0]
        raise ValueError("cannot open the state store: %s" % reason) from None


def is_database_url(location):
    return bool(location) and location.lower().startswith(DATABASE_SCHEMES)


def has_password(url):
    """True when a database URL carries a password (user:password@ or a
    password= parameter)."""
    try:
        parts = urllib.parse.urlsplit(url)
        return parts.password is not None or "password" in urllib.parse.parse_qs(parts.query)
    except ValueError:          # unreadable: the driver will say so
        return False


def state_folders(args):
    """(store location, folder for the server's own files): --files when given,
    else the state folder, the folder of a state file, or (for a database)
    the default state folder."""
    if is_database_url(args.state):
        return args.state, os.path.abspath(args.files or default_state())
    location = os.path.abspath(args.state or default_state())
    beside = os.path.dirname(location) if location.endswith(".db") or os.path.isfile(location) else location
    return location, os.path.abspath(args.files or beside)


def main(argv=None):
    args = parse_args(sys.argv[1:] if argv is None else argv)
    if is_database_url(args.state) and has_password(args.state):
        # Every user of the machine can read a command line.
        print("lexora-server: a password does not go on the command line; put it in "
              "~/.pgpass (or PGPASSFILE) or PGPASSWORD", file=sys.stderr)
        return 2
    location, state_dir = state_folders(args)
    data_dirs = [os.path.abspath(d) for d in (args.data or default_data())]
    missing = [d for d in data_dirs if not os.path.isdir(d)]
    if missing:
        print("lexora-server: no data folder %s" % missing[0], file=sys.stderr)
        return 1
    try:
        if args.command == "adduser":
            return add_user(open_store(location), args.name)
        if args.command == "deluser":
            return delete_user(open_store(location), args.name)
        if args.command == "index":
            Dictionary(data_dirs, index_dir(state_dir), background=False).close()
            return 0
        return run(args, location, state_dir, data_dirs)
    except (OSError, ValueError) as err:
        print("lexora-server: %s" % err, file=sys.stderr)
        return 1


def run(args, location, state_dir, data_dirs):
    """Builds the services from the data folders, the state store and the
    folder of the server's own files, and serves."""
    state = open_store(location)
    portal_dir = next((os.path.join(d, "portal") for d in data_dirs
                       if os.path.isdir(os.path.join(d, "portal"))), None)
    portal = Portal(portal_dir, os.path.join(state_dir, "pageupdate.log"))
    dictionary = Dictionary(data_dirs, index_dir(state_dir))
    app = App(dictionary, Speech(os.path.join(state_dir, "speech")), portal,
              accounts.Accounts(state, auto_register=args.auto_register), state,
              answer_mode=args.answer_mode)
    return server.serve(app, args.host, args.port, reuse_port=args.reuse_port)


def read_password():
    """The password from standard input: prompted on a terminal, else the
    first line. Never taken from the command line."""
    if sys.stdin.isatty():
        return getpass.getpass("Password: ")
    return sys.stdin.readline(MAX_PASSWORD + 2).rstrip("\r\n")


def add_user(state, name):
    if not accounts.valid_name(name.lower()):
        print("lexora-server: a name holds only a-z, 0-9, '.', '_', '@' and '-'",
              file=sys.stderr)
        return 2
    password = read_password()
    if not password or len(password) > MAX_PASSWORD:
        print("lexora-server: no password given", file=sys.stderr)
        return 2
    if not accounts.Accounts(state).add_user(name, accounts.password_digest(password)):
        print("lexora-server: account %s exists already" % name.lower(), file=sys.stderr)
        return 1
    print("account %s created" % name.lower())
    return 0


def delete_user(state, name):
    if not accounts.Accounts(state).remove_user(name):
        print("lexora-server: no account %s" % name.lower(), file=sys.stderr)
        return 1
    print("account %s deleted" % name.lower())
    return 0
