#!/usr/bin/python3
"""Huge files opened as a project, and their time and memory through project_open_probe.

  project_bounds.py make FOLDER          writes the inputs (sparse: they take next to no disk)
  project_bounds.py run FOLDER PROBE     runs each case through PROBE (build/bench/
                                         project_open_probe) under /usr/bin/time -v: its wall
                                         and CPU time, its most resident memory and the first
                                         thing the user is told; a run is ended after 120 s

Each input stands for a file a user may name as a project: a file of zeros given the
project's extension (1.5 GB, and 20 GB run under an address-space limit of 4 GB, where a
reader that holds the whole file cannot get the memory), and files that begin as a packed
project does but whose entries declare more, or other, bytes than the file has. Bar: each is
refused within a second, holding a few megabytes.
"""
import os
import resource
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from timed_run import timed_run  # noqa: E402

LIMIT = 120
GB = 1000 ** 3


def header(count):
    return b"LUMIPACK" + struct.pack("<HHHH", 1, 4, count, 0)


def entry(role, size, crc):
    return struct.pack("<B3xII", role, size, crc)


# name, head bytes, size (the rest zeros, sparse), address-space limit in bytes or None
CASES = [
    ("zeros-1.5GB.lcm", b"", 3 * GB // 2, None),
    ("zeros-20GB.lcm", b"", 20 * GB, 4 << 30),
    # One attributes entry that ends exactly at the file's end; its CRC-32 is wrong.
    ("one-entry-1.5GB-wrong-crc.lcm", header(1) + entry(0xFF, 3 * GB // 2 - 28, 1), 3 * GB // 2,
     None),
    ("one-entry-1.5GB-wrong-crc-4GB-limit.lcm", header(1) + entry(0xFF, 3 * GB // 2 - 28, 1),
     3 * GB // 2, 4 << 30),
    # An entry that declares 4 GiB - 1 in a file of 20 GB.
    ("entry-past-its-size-20GB.lcm", header(1) + entry(0xFF, 0xFFFFFFFF, 0), 20 * GB, 4 << 30),
]


def make(folder):
    os.makedirs(folder, exist_ok=True)
    for name, head, size, _ in CASES:
        path = os.path.join(folder, name)
        with open(path, "wb") as out:
            out.write(head)
            out.truncate(size)


def run_one(probe, path, limit):
    def bounded():
        if limit:
            resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
    seconds, cpu, mb, told = timed_run([probe, path], LIMIT, bounded)
    return seconds, cpu, mb, told[:100]


def run(folder, probe):
    print("%-40s %8s %8s %8s  %s" % ("case", "seconds", "CPU s", "max MB", "told"))
    for name, _, _, limit in CASES:
        seconds, cpu, mb, told = run_one(probe, os.path.join(folder, name), limit)
        print("%-40s %8.2f %8.2f %8d  %s" % (name, seconds, cpu, mb, told), flush=True)


if __name__ == "__main__":
    if len(sys.argv) >= 3 and sys.argv[1] == "make":
        make(sys.argv[2])
    elif len(sys.argv) >= 4 and sys.argv[1] == "run":
        run(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)
