#!/usr/bin/env python3
"""The relay list of a `tailscale status --json` document with Python's json module.

Prints one relay a line: name, online, routes (comma-separated), key expiry (Unix seconds
or -), address (or -), separated by tabs; the same selection, names, times and order as
TailscaleParser::read. With --time N it instead prints the median seconds of N in-process
runs of json.loads plus the relay list (the file is read once, outside the timing).
"""

import calendar
import json
import re
import statistics
import sys
import time

RFC3339 = re.compile(r"(\d{4})-(\d{2})-(\d{2})[Tt](\d{2}):(\d{2}):(\d{2})(?:([Zz])|([-+])(\d{2}):(\d{2}))\Z",
                     re.ASCII)
LIMIT = 9223372035  # seconds a 64-bit nanosecond clock holds, less one


def texts(value):
    if isinstance(value, list) and all(isinstance(item, str) for item in value):
        return value
    return []


def is_subnet(route):
    return "." in route and not route.endswith("/0")


def rfc3339(text):
    match = RFC3339.match(text)
    if not match:
        return None
    year, month, day, hour, minute, second = (int(match.group(n)) for n in range(1, 7))
    offset = 0
    if match.group(8):
        zone_hours, zone_minutes = int(match.group(9)), int(match.group(10))
        if zone_hours > 23 or zone_minutes > 59:
            return None
        offset = (zone_hours * 3600 + zone_minutes * 60) * (-1 if match.group(8) == "-" else 1)
    if not 1 <= month <= 12 or not 1 <= day <= calendar.monthrange(year or 2000, month)[1] \
            or hour > 23 or minute > 59 or second > 60:
        return None
    days = (year - 1970) * 365 + calendar.leapdays(1970, year) if year >= 1970 else \
        -((1970 - year) * 365 + calendar.leapdays(year, 1970))
    days += sum(calendar.monthrange(year or 2000, m)[1] for m in range(1, month)) + day - 1
    total = days * 86400 + hour * 3600 + minute * 60 + second - offset
    # Beyond the clock's range: its earliest or latest whole second that reads back as itself.
    return max(-LIMIT, min(LIMIT, total))


def key_expiry(value):
    if not isinstance(value, str):
        return None
    text = value
    dot = value.find(".")
    if dot >= 0:
        rest = value[dot + 1:]
        digits = len(rest) - len(rest.lstrip("0123456789"))
        text = value[:dot] + (rest[digits:] or "Z")
    if "." in text or len(text) < 11 or text[10] not in "Tt":
        return None
    return rfc3339(text)


def name(peer):
    host = peer.get("HostName")
    if isinstance(host, str) and host:
        return host
    dns = peer.get("DNSName")
    if isinstance(dns, str):
        labels = [label for label in dns.split(".") if label]
        if labels:
            return labels[0]
    return "?"


def relays(status):
    found = []
    peers = status.get("Peer")
    if not isinstance(peers, dict):
        return found
    for peer in peers.values():
        if not isinstance(peer, dict):
            continue
        ips = texts(peer.get("TailscaleIPs"))
        own = {ip + suffix for ip in ips for suffix in ("/32", "/128")}
        routes = {route for route in texts(peer.get("PrimaryRoutes")) if is_subnet(route)}
        routes.update(route for route in texts(peer.get("AllowedIPs"))
                      if is_subnet(route) and route not in own)
        if not routes:
            continue
        found.append({
            "name": name(peer),
            "online": peer.get("Online") is True,
            "routes": sorted(routes),
            "keyExpiry": key_expiry(peer.get("KeyExpiry")),
            "address": next((ip for ip in ips if "." in ip), None),
        })
    found.sort(key=lambda relay: (relay["name"], relay["routes"][0]))
    return found


def line(relay):
    return "\t".join([relay["name"], "true" if relay["online"] else "false",
                      ",".join(relay["routes"]),
                      "-" if relay["keyExpiry"] is None else str(relay["keyExpiry"]),
                      relay["address"] or "-"])


def main():
    arguments = sys.argv[1:]
    if len(arguments) == 3 and arguments[0] == "--time":
        with open(arguments[2], "rb") as file:
            data = file.read()
        seconds = []
        for _ in range(int(arguments[1])):
            start = time.perf_counter()
            relays(json.loads(data))
            seconds.append(time.perf_counter() - start)
        print(statistics.median(seconds))
        return
    if len(arguments) != 1:
        sys.exit("usage: relays.py [--time N] STATUS.json")
    with open(arguments[0], "rb") as file:
        status = json.load(file)
    sys.stdout.write("".join(line(relay) + "\n" for relay in relays(status)))


if __name__ == "__main__":
    main()
