"""The figures of a measured phase and the printed report: every figure
beside its ratio to one SQLite process measured in the same round, as the
median over the rounds (with the ratios' range when there are several)."""

import statistics

COLUMNS = ["searches/s", "syncs/s", "search p50", "search p99", "sync p50", "sync p99"]


def percentile(values, share):
    """The value below which `share` of the sorted values lie (nearest rank)."""
    if not values:
        return float("nan")
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, max(0, int(round(share * len(ordered))) - 1))]


def figures(tally, seconds):
    """Rates and latency percentiles (ms) of the successful requests."""
    searches, syncs = tally.latencies["search"], tally.latencies["sync"]
    return {"searches/s": len(searches) / seconds, "syncs/s": len(syncs) / seconds,
            "search p50": percentile(searches, 0.50), "search p99": percentile(searches, 0.99),
            "sync p50": percentile(syncs, 0.50), "sync p99": percentile(syncs, 0.99),
            "failed": sum(tally.failures.values())}


def _ratio(value, base):
    return value / base if base else float("nan")


def _ratios(runs, bases, column):
    return [_ratio(r["figures"][column], bases[r["round"]][column]) if r["round"] in bases
            else float("nan") for r in runs]


def _groups(results):
    """Runs by (store, processes), in the order they first ran."""
    groups = {}
    for r in results:
        groups.setdefault((r["store"], r["processes"]), []).append(r)
    return groups


def print_report(results, args):
    bases = {r["round"]: r["figures"] for r in results
             if r["store"] == "sqlite" and r["processes"] == 1}
    groups = _groups(results)
    print()
    print("%d handsets, %.0f s measured, think %.0f ms, %.0f%% searches, %d round(s); latencies "
          "in ms; median (ratio to 1 SQLite process in the same round)"
          % (args.handsets, args.seconds, args.think_ms, 100 * args.search_share, args.repeats))
    print("%-10s %5s  " % ("store", "procs") + "  ".join("%-17s" % c for c in COLUMNS))
    for (store, processes), runs in groups.items():
        cells = ["%8.1f (%s)" % (statistics.median(r["figures"][c] for r in runs),
                                 "%5.2fx" % statistics.median(_ratios(runs, bases, c))
                                 if bases else "  -   ")
                 for c in COLUMNS]
        print("%-10s %5d  " % (store, processes) + "  ".join(cells))
    if args.repeats > 1 and bases:
        print("ratio ranges (min-max over the rounds):")
        for (store, processes), runs in groups.items():
            cells = ["%5.2f-%5.2f" % (min(_ratios(runs, bases, c)), max(_ratios(runs, bases, c)))
                     for c in COLUMNS]
            print("%-10s %5d  " % (store, processes) + "  ".join("%-17s" % c for c in cells))
    print()
    for (store, processes), runs in groups.items():
        for r in runs:
            _print_run(r)


def _print_run(r):
    print("%s x%d, round %d: %s" % (r["store"], r["processes"], r["round"] + 1,
                                    "; ".join(r["events"])))
    for phase in ("logins", "measured", "faults", "drain"):
        if r[phase]:
            print("   failed (%s, retried): %s" % (phase, _counts(r[phase])))
    print("   " + r["verdict"].summary())
    for example in r["verdict"].examples:
        print("     " + example)


def _counts(failures):
    return ", ".join("%s: %d" % item for item in sorted(failures.items()))
