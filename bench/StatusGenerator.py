#!/usr/bin/env python3
"""Writes a realistic `tailscale status --json` document with a chosen number of peers.

Peers carry the fields the status command prints for each node (about thirty), with the
mix of a large tailnet: phones, laptops, servers, a few exit nodes, and about one peer in
fifty advertising subnet routes (the relays the product looks for). The same size and seed
always give the same bytes.

    bench/StatusGenerator.py --peers 10000 --output status-10000.json
"""

import argparse
import json
import random
import sys

SUFFIX = "tail3f2a9.ts.net"
DERP_REGIONS = ["fra", "ams", "lhr", "nyc", "sfo", "tok", "sin", "syd", "par", "waw"]
CAPABILITIES = [
    "HTTPS://TAILSCALE.COM/s/DEPRECATED-NODE-CAPS#see-https://github.com/tailscale/tailscale/issues/11508",
    "https://tailscale.com/cap/file-sharing",
    "https://tailscale.com/cap/funnel-ports?ports=443,8443,10000",
    "https://tailscale.com/cap/is-admin",
    "https://tailscale.com/cap/ssh",
    "https://tailscale.com/cap/tailnet-lock",
]

# (OS, host-name stems, share of peers). Host names repeat across a big tailnet, as they
# do in practice; the DNS name is what stays unique.
KINDS = [
    ("iOS", ["iphone", "ipad", "iphone-15-pro", "ipad-air"], 0.22),
    ("android", ["pixel-8", "pixel-7a", "galaxy-s23", "oneplus-12"], 0.14),
    ("macOS", ["macbook-pro", "macbook-air", "mac-mini", "imac", "mac-studio"], 0.2),
    ("windows", ["desktop", "laptop", "workstation", "surface"], 0.14),
    ("linux", ["raspberrypi", "ubuntu", "nas", "web", "db", "build", "k8s-node", "homeassistant"], 0.3),
]


def hex_digits(rng, count):
    return "%0*x" % (count, rng.getrandbits(4 * count))


def stable_id(rng):
    alphabet = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789"
    return "".join(rng.choice(alphabet) for _ in range(7)) + "CNTRL"


def timestamp(rng, first_year, last_year, fraction=True):
    year = rng.randint(first_year, last_year)
    text = "%04d-%02d-%02dT%02d:%02d:%02d" % (
        year, rng.randint(1, 12), rng.randint(1, 28),
        rng.randint(0, 23), rng.randint(0, 59), rng.randint(0, 59))
    if fraction and rng.random() < 0.8:
        # Go prints nanoseconds without trailing zeros.
        text += "." + str(rng.randint(1, 10**9 - 1)).rjust(9, "0").rstrip("0")
    return text + "Z"


def tailscale_ipv4(index):
    # Unique addresses in 100.64.0.0/10, spread like the coordination server hands them out.
    value = (0x64400000 + 7919 * index + 1) & 0x003FFFFF | 0x64400000
    return "%d.%d.%d.%d" % (value >> 24, (value >> 16) & 255, (value >> 8) & 255, value & 255)


def tailscale_ipv6(ipv4):
    octets = [int(part) for part in ipv4.split(".")]
    return "fd7a:115c:a1e0::%x:%x" % (octets[0] << 8 | octets[1], octets[2] << 8 | octets[3])


def subnet_routes(rng):
    routes = []
    for _ in range(rng.choice([1, 1, 1, 2, 2, 3])):
        shape = rng.random()
        if shape < 0.5:
            routes.append("192.168.%d.0/24" % rng.randint(0, 255))
        elif shape < 0.8:
            routes.append("10.%d.0.0/16" % rng.randint(0, 255))
        else:
            routes.append("172.%d.%d.0/24" % (rng.randint(16, 31), rng.randint(0, 255)))
    if rng.random() < 0.2:
        routes.append("fd%s:%s:%s::/64" % (hex_digits(rng, 2), hex_digits(rng, 4), hex_digits(rng, 4)))
    return sorted(set(routes))


def endpoint(rng):
    if rng.random() < 0.5:
        return "192.168.%d.%d:41641" % (rng.randint(0, 255), rng.randint(2, 254))
    return "%d.%d.%d.%d:%d" % (rng.choice([198, 203, 81, 94]), rng.randint(0, 255),
                               rng.randint(0, 255), rng.randint(1, 254), rng.randint(1024, 65535))


def pick_kind(rng):
    roll = rng.random()
    for os_name, stems, share in KINDS:
        if roll < share:
            return os_name, stems
        roll -= share
    return KINDS[-1][0], KINDS[-1][1]


def peer(rng, index, users, dns_seen):
    os_name, stems = pick_kind(rng)
    host = rng.choice(stems)
    if os_name == "windows":
        host = "%s-%s" % (host, hex_digits(rng, 6).upper())
    relay = rng.random() < 0.02
    exit_node = rng.random() < (0.2 if relay else 0.01)
    if relay:
        host = rng.choice(["router", "gateway", "relay", "subnet-router", "raspberrypi"]) + \
            "-" + rng.choice(["home", "office", "lab", "parents", "cabin", "dc1", "dc2"])
        os_name = "linux"
    dns_label = host
    if dns_label in dns_seen:
        dns_seen[dns_label] += 1
        dns_label = "%s-%d" % (host, dns_seen[host])
    else:
        dns_seen[dns_label] = 0
    if rng.random() < 0.005:
        host = ""  # some clients report no host name; the DNS name still names them

    ipv4 = tailscale_ipv4(index)
    ipv6 = tailscale_ipv6(ipv4)
    routes = subnet_routes(rng) if relay else []
    allowed = [ipv4 + "/32", ipv6 + "/128"] + routes
    if exit_node:
        allowed += ["0.0.0.0/0", "::/0"]
    # Servers and routers are usually tagged, which turns key expiry off; a router at
    # someone's home often runs under its owner's account and keeps its expiry.
    tagged = rng.random() < (0.5 if relay else 0.6 if os_name == "linux" else 0)
    online = rng.random() < (0.9 if relay else 0.55)
    active = online and rng.random() < 0.3
    key = "nodekey:" + hex_digits(rng, 64)
    user = rng.choice(users)
    caps = sorted(rng.sample(CAPABILITIES, rng.randint(0, 3)))

    fields = {
        "ID": stable_id(rng),
        "PublicKey": key,
        "HostName": host,
        "DNSName": "%s.%s." % (dns_label, SUFFIX),
        "OS": os_name,
        "UserID": user,
        "TailscaleIPs": [ipv4, ipv6],
        "AllowedIPs": allowed,
        "Addrs": [endpoint(rng) for _ in range(rng.randint(1, 3))] if online else None,
        "CurAddr": endpoint(rng) if active and rng.random() < 0.7 else "",
        "Relay": rng.choice(DERP_REGIONS),
        "RxBytes": rng.randint(0, 10**10) if active else 0,
        "TxBytes": rng.randint(0, 10**10) if active else 0,
        "Created": timestamp(rng, 2021, 2025),
        "LastWrite": timestamp(rng, 2025, 2025) if active else "0001-01-01T00:00:00Z",
        "LastSeen": "0001-01-01T00:00:00Z" if online else timestamp(rng, 2024, 2025),
        "LastHandshake": timestamp(rng, 2025, 2025) if active else "0001-01-01T00:00:00Z",
        "Online": online,
        "ExitNode": False,
        "ExitNodeOption": exit_node,
        "Active": active,
        "PeerAPIURL": ["http://%s:%d" % (ipv4, 40000 + index % 20000),
                       "http://[%s]:%d" % (ipv6, 40000 + index % 20000)],
        "TaildropTarget": rng.choice([0, 3, 5]),
        "NoFileSharingReason": "",
        "Capabilities": caps,
        "CapMap": {cap: None for cap in caps},
        "InNetworkMap": True,
        "InMagicSock": online,
        "InEngine": active,
    }
    if routes:
        fields["PrimaryRoutes"] = routes
    if tagged:
        fields["Tags"] = ["tag:" + rng.choice(["server", "router", "prod", "home", "ci"])]
    else:
        fields["KeyExpiry"] = timestamp(rng, 2025, 2026)
    if os_name == "linux" and rng.random() < 0.4:
        fields["sshHostKeys"] = ["ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAI" + hex_digits(rng, 43)]
    return key, fields


def status(peer_count, seed):
    rng = random.Random(seed)
    users = [4137892230518806 + 7 * n for n in range(max(1, peer_count // 25))]
    dns_seen = {"studio": 0}
    peers = {}
    for index in range(peer_count):
        key, fields = peer(rng, index + 1, users, dns_seen)
        peers[key] = fields
    return {
        "Version": "1.84.2-t3a9f5c1e7-g4b2d6a8f0",
        "TUN": True,
        "BackendState": "Running",
        "HaveNodeKey": True,
        "AuthURL": "",
        "TailscaleIPs": ["100.80.1.20", "fd7a:115c:a1e0::5001:114"],
        "Self": {
            "ID": "bX3rT6fCNTRL",
            "PublicKey": "nodekey:" + "fedcba9876543210" * 4,
            "HostName": "studio",
            "DNSName": "studio.%s." % SUFFIX,
            "OS": "macOS",
            "UserID": users[0],
            "TailscaleIPs": ["100.80.1.20", "fd7a:115c:a1e0::5001:114"],
            "AllowedIPs": ["100.80.1.20/32", "fd7a:115c:a1e0::5001:114/128"],
            "Addrs": ["203.0.113.5:41641", "192.168.1.20:41641", "[2001:db8:1:2::20]:41641"],
            "CurAddr": "",
            "Relay": "fra",
            "RxBytes": 0,
            "TxBytes": 0,
            "Created": "2024-03-02T08:15:30.123456789Z",
            "LastWrite": "0001-01-01T00:00:00Z",
            "LastSeen": "0001-01-01T00:00:00Z",
            "LastHandshake": "0001-01-01T00:00:00Z",
            "Online": True,
            "ExitNode": False,
            "ExitNodeOption": False,
            "Active": False,
            "PeerAPIURL": ["http://100.80.1.20:61033", "http://[fd7a:115c:a1e0::5001:114]:61033"],
            "Capabilities": ["https://tailscale.com/cap/file-sharing"],
            "InNetworkMap": True,
            "InMagicSock": False,
            "InEngine": False,
            "KeyExpiry": "2026-02-28T23:15:30.123456789Z",
        },
        "Health": [],
        "MagicDNSSuffix": SUFFIX,
        "CurrentTailnet": {"Name": "owner@example.com", "MagicDNSSuffix": SUFFIX,
                           "MagicDNSEnabled": True},
        "CertDomains": ["studio." + SUFFIX],
        "Peer": peers,
        "User": {str(user): {"ID": user, "LoginName": "user%d@example.com" % n,
                             "DisplayName": "User %d" % n, "ProfilePicURL": "", "Roles": []}
                 for n, user in enumerate(users)},
        "ClientVersion": {"RunningLatest": True},
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--peers", type=int, required=True)
    parser.add_argument("--seed", type=int, default=20250601)
    parser.add_argument("--output", default="-")
    arguments = parser.parse_args()
    document = status(arguments.peers, arguments.seed)
    out = sys.stdout if arguments.output == "-" else open(arguments.output, "w", encoding="utf-8")
    with out:
        json.dump(document, out, indent=2, ensure_ascii=False)
        out.write("\n")


if __name__ == "__main__":
    main()
