"""The back-off for wrong passwords, per account and per address.

A login attempt counts as a failure of its account before the password
is checked, so that guesses sent at the same moment are all counted, and
a success clears the account again; a wrong password or an unknown name
then counts against the address (after the check, so that many handsets
logging in at once behind one address do not hold each other up). Once a
key has had its free failures, each further attempt must wait a delay after the last failure
that doubles from one second up to a ceiling; an attempt that comes too
early is refused without checking the password. A key without a failure
for FORGET_MS starts afresh.

A person who mistypes a password a few times never meets it: an account
has ACCOUNT_FREE failures, an address (many handsets may share one behind
a gateway) ADDRESS_FREE. The counters live in the state store, so every
server process sees the same ones.
"""

import ipaddress

ACCOUNT_FREE = 5
ACCOUNT_CEILING_MS = 15 * 60 * 1000
ADDRESS_FREE = 30
ADDRESS_CEILING_MS = 60 * 1000
FIRST_DELAY_MS = 1000
FORGET_MS = 60 * 60 * 1000


def account_key(name):
    return "account:" + name


def address_key(address):
    """IPv4 addresses count one by one, IPv6 ones by their /64 network
    (one subscriber holds a whole /64)."""
    try:
        ip = ipaddress.ip_address(address)
    except ValueError:
        return "address:" + address[:64]
    if ip.version == 6 and ip.ipv4_mapped:
        ip = ip.ipv4_mapped
    if ip.version == 6:
        return "address:%s" % ipaddress.ip_network((ip, 64), strict=False)
    return "address:%s" % ip


def _rules(key):
    if key.startswith("account:"):
        return ACCOUNT_FREE, ACCOUNT_CEILING_MS
    return ADDRESS_FREE, ADDRESS_CEILING_MS


def wait_ms(key, failures, last, now):
    """How long the key must still wait, 0 when it may try now."""
    free, ceiling = _rules(key)
    if failures < free or now - last > FORGET_MS:
        return 0
    delay = min(FIRST_DELAY_MS << min(failures - free, 30), ceiling)
    return max(0, last + delay - now)


def begin_attempt(tx, address, account, now):
    """In a transaction: 0 and the attempt counted against the account
    (None when the name has none), or the milliseconds to wait."""
    tx.run("delete from login_failures where last < ?", now - FORGET_MS)
    counts = {}
    for key in (address, account):
        row = key and tx.lock("select failures, last from login_failures where key = ?", key)
        if row:
            wait = wait_ms(key, row[0], row[1], now)
            if wait:
                return wait
            counts[key] = row[0]
    if account:
        _count(tx, account, counts.get(account, 0) + 1, now)
    return 0


def failed(tx, address, now):
    """In a transaction: a wrong password or unknown name from address."""
    row = tx.lock("select failures from login_failures where key = ?", address)
    _count(tx, address, (row[0] if row else 0) + 1, now)


def succeeded(tx, account):
    """In a transaction: the account logged in, so it starts afresh."""
    tx.run("delete from login_failures where key = ?", account)


def _count(tx, key, failures, now):
    tx.run("insert into login_failures(key, failures, last) values(?, ?, ?) "
           "on conflict(key) do update set failures = excluded.failures, "
           "last = excluded.last", key, failures, now)
