#!/usr/bin/env python3
"""Load and fault test of the reference server on loopback.

    bench/server_load/run_load.py [--handsets 300] [--processes 1,2,4]
        [--stores sqlite,postgresql] [--seconds 8] [--fault-seconds 6] [--repeats 3] ...

For each store and each number of processes it starts that many server
processes on one port (scripts/serve's Fleet; PostgreSQL in a throw-away
cluster), and lets a few hundred simulated handsets search and synchronise
their wordbooks concurrently: first every handset logs in, then a short
warm-up, a measured phase, and a fault phase in which one server process is killed with
SIGKILL and restarted and, on PostgreSQL, the database server is restarted
once. Afterwards every handset's wordbook is checked against the server's
(verify.py). It prints searches/s, syncs/s and p50/p99 of each, as ratios
against one SQLite process measured in the same run, and exits 1 when a
word was lost or a wordbook differs.
"""

import argparse
import asyncio
import concurrent.futures
import importlib.machinery
import importlib.util
import multiprocessing
import os
import shutil
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)

from report import figures, print_report   # noqa: E402
from verify import verify                  # noqa: E402
from workload import Tally, login_slice, run_slice   # noqa: E402

KILL_AT, RESTART_AFTER, DATABASE_RESTART_AT = 0.25, 1.0, 0.6
RESTART_ATTEMPTS = 3


def load_serve():
    """scripts/serve as a module (its Fleet and cluster start)."""
    path = os.path.join(ROOT, "scripts", "serve")
    loader = importlib.machinery.SourceFileLoader("lexora_serve", path)
    module_plan = importlib.util.spec_from_loader("lexora_serve", loader)
    module = importlib.util.module_from_spec(module_plan)
    loader.exec_module(module)
    return module


def search_words(data_dirs):
    """Headwords of the fixture word lists, plus words no dictionary has."""
    words = ["zzzqx", "lexoraunknown"]
    for folder in data_dirs:
        for name in sorted(os.listdir(folder)):
            if name.endswith(".tsv"):
                with open(os.path.join(folder, name), encoding="utf-8") as stream:
                    words += [line.split("\t", 1)[0] for line in stream
                              if line.strip() and not line.startswith("#")]
    return words


def handset_states(count):
    """Handset states: every tenth account is shared by two handsets."""
    states, account = [], 0
    for ident in range(count):
        if ident % 11 != 10:
            account += 1
        states.append(dict(ident=ident, account="load%04d" % account, password="pw%04d" % account,
                           imei="35%013d" % ident, cookie="", svrtime=0, loctime=0, rows={},
                           intent={}))
    return states


class Run:
    """One store with one number of processes: start, load, faults, check."""

    def __init__(self, args, serve, store, processes, folder, round_index):
        self.args, self.serve, self.store, self.processes = args, serve, store, processes
        self.folder, self.round = folder, round_index
        self.cluster, self.fleet, self.events = None, None, []
        self.restart_failures = 0

    def start(self):
        server_args = ["--auto-register"] + sum((["--data", d] for d in self.args.data), [])
        state = os.path.join(self.folder, "state")
        if self.store == "postgresql":
            self.cluster, state = self.serve.start_cluster()
            server_args += ["--files", os.path.join(self.folder, "files")]
        self.fleet = self.serve.Fleet(self.processes, self.folder, state, server_args=server_args)
        return self.fleet.start()

    def stop(self):
        if self.fleet is not None:
            self.fleet.stop()
        if self.cluster is not None:
            self.cluster.stop()

    def faults(self, start, seconds):
        """kill -9 of the last process and its restart; then, on PostgreSQL,
        a restart of the database server."""
        victim = self.processes - 1
        _sleep_until(start + KILL_AT * seconds)
        self.fleet.kill(victim)
        killed = time.monotonic()
        time.sleep(RESTART_AFTER)
        self.restart(victim)
        self.events.append("process %d killed (SIGKILL) at +%.1f s, listening again %.1f s later"
                           % (victim, killed - start, time.monotonic() - killed))
        if self.cluster is not None:
            _sleep_until(start + DATABASE_RESTART_AT * seconds)
            began = time.monotonic()
            self.cluster.restart(mode="immediate")
            self.events.append("PostgreSQL restarted at +%.1f s in %.1f s"
                               % (began - start, time.monotonic() - began))

    def settings(self):
        a = self.args
        return dict(timeout=a.timeout, seed=a.seed, think=a.think_ms / 1000.0,
                    search_share=a.search_share, drain_seconds=a.drain_seconds,
                    login_seconds=a.login_seconds)

    def restart(self, index):
        """Starts a killed process again; a start that fails is noted (the
        run then counts it as crashed) and tried again."""
        for attempt in range(RESTART_ATTEMPTS):
            try:
                return self.fleet.restart(index)
            except RuntimeError as err:
                self.restart_failures += 1
                self.events.append("restart %d failed: %s" % (attempt + 1, err))

    def load(self, addresses, words):
        """Logs the handsets in, then runs them in client processes while
        the faults happen; returns (handset states, tallies by phase)."""
        a, settings = self.args, self.settings()
        context = multiprocessing.get_context("fork")
        with concurrent.futures.ProcessPoolExecutor(a.clients, mp_context=context) as pool:
            began = time.monotonic()
            states, tallies = _gather(pool.submit(login_slice, part, addresses, settings)
                                      for part in _slices(handset_states(a.handsets), a.clients))
            now = time.monotonic()
            self.events.append("%d handsets logged in within %.1f s" % (a.handsets, now - began))
            timeline = (now + a.warmup, now + a.warmup + a.seconds,
                        now + a.warmup + a.seconds + a.fault_seconds)
            faults = threading.Thread(target=self.faults, args=(timeline[1], a.fault_seconds))
            faults.start()
            states, more = _gather(pool.submit(run_slice, part, addresses, words, timeline,
                                               settings)
                                   for part in _slices(states, a.clients))
            faults.join()
        tallies.update(more)
        return states, tallies

    def execute(self, words):
        addresses = self.start()
        try:
            states, tallies = self.load(addresses, words)
            verdict = asyncio.run(verify(states, addresses[0], self.args.timeout))
            crashed = [i for i, up in enumerate(self.fleet.running()) if not up]
            if crashed:
                self.events.append("processes %s were not running at the end" % crashed)
        finally:
            self.stop()
        return dict(store=self.store, processes=self.processes, events=self.events,
                    round=self.round,
                    verdict=verdict, crashed=crashed or self.restart_failures,
                    figures=figures(tallies["measured"], self.args.seconds),
                    logins=tallies["logins"].failures, measured=tallies["measured"].failures,
                    faults=tallies["faults"].failures, drain=tallies["drain"].failures)


def _slices(states, count):
    return [states[i::count] for i in range(count)]


def _gather(jobs):
    """The handset states (in order) and merged tallies of client jobs."""
    states, tallies = [], {}
    for job in list(jobs):
        part_states, part_tallies = job.result()
        states += part_states
        for phase, tally in part_tallies.items():
            tallies.setdefault(phase, Tally()).merge(tally)
    states.sort(key=lambda s: s["ident"])
    return states, tallies


def _sleep_until(moment):
    time.sleep(max(0.0, moment - time.monotonic()))


def parse_args(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--handsets", type=int, default=300)
    parser.add_argument("--processes", default="1,2,4")
    parser.add_argument("--stores", default="sqlite,postgresql")
    parser.add_argument("--login-seconds", type=float, default=120.0,
                        help="at most this long for every handset to log in")
    parser.add_argument("--warmup", type=float, default=2.0, help="seconds before measuring")
    parser.add_argument("--seconds", type=float, default=8.0, help="measured seconds")
    parser.add_argument("--fault-seconds", type=float, default=6.0)
    parser.add_argument("--drain-seconds", type=float, default=60.0)
    parser.add_argument("--clients", type=int, default=4, help="client processes")
    parser.add_argument("--think-ms", type=float, default=20.0, help="mean pause between steps")
    parser.add_argument("--search-share", type=float, default=0.7)
    parser.add_argument("--timeout", type=float, default=30.0, help="seconds per request")
    parser.add_argument("--data", action="append",
                        help="dictionary data folder (default: data/dictionary)")
    parser.add_argument("--repeats", type=int, default=3,
                        help="rounds of every store and number of processes")
    parser.add_argument("--seed", type=int, default=21)
    parser.add_argument("--keep", action="store_true", help="keep the run folder and logs")
    args = parser.parse_args(argv)
    args.data = [os.path.abspath(d) for d in (args.data or [os.path.join(ROOT, "data",
                                                                          "dictionary")])]
    args.processes = [int(n) for n in args.processes.split(",")]
    args.stores = args.stores.split(",")
    if not 1 <= args.handsets <= 2000 or not all(1 <= n <= 16 for n in args.processes):
        parser.error("1 to 2000 handsets and 1 to 16 processes")
    if not 1 <= args.repeats <= 20:
        parser.error("1 to 20 rounds")
    if set(args.stores) - {"sqlite", "postgresql"}:
        parser.error("stores are sqlite and postgresql")
    return args


def main(argv=None):
    args = parse_args(sys.argv[1:] if argv is None else argv)
    serve = load_serve()
    words = search_words(args.data)
    top = tempfile.mkdtemp(prefix="lexora-load-")
    results = []
    try:
        for round_index in range(args.repeats):
            for store in args.stores:
                for processes in args.processes:
                    folder = os.path.join(top, "%s-%d-%d" % (store, processes, round_index + 1))
                    print("== round %d: %s, %d process%s" % (round_index + 1, store, processes,
                                                            "es" if processes > 1 else ""),
                          flush=True)
                    run = Run(args, serve, store, processes, folder, round_index)
                    results.append(run.execute(words))
                    print("   " + results[-1]["verdict"].summary(), flush=True)
    finally:
        if args.keep:
            print("run folder: %s" % top)
        else:
            shutil.rmtree(top, ignore_errors=True)
    print_report(results, args)
    return 0 if all(r["verdict"].sound() and not r["crashed"] for r in results) else 1


if __name__ == "__main__":
    sys.exit(main())
