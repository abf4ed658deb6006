#!/usr/bin/env python3
"""Holds many file locks until it is stopped, as a busy machine's other programs do, so that
the tests' time can be tried against a long system lock list (/proc/locks).

    scripts/hold-file-locks.py [COUNT]     (default 3000; Ctrl+C or SIGTERM ends it)

Half of them are flock(2) locks on files of their own, half fcntl(2) locks on separate bytes
of one file (each a lock of its own in the list)."""
import fcntl
import os
import resource
import signal
import sys
import tempfile

count = int(sys.argv[1]) if len(sys.argv) > 1 else 3000
flocks = count // 2
soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
if soft < flocks + 64:
    resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, flocks + 64), hard))

with tempfile.TemporaryDirectory(prefix="held-locks-") as folder:
    files = []
    for i in range(flocks):
        f = open(os.path.join(folder, f"flock{i}"), "w")
        fcntl.flock(f, fcntl.LOCK_EX)
        files.append(f)
    ranges = open(os.path.join(folder, "ranges"), "w")
    for i in range(count - flocks):
        # Every other byte: neighbouring ranges would merge into one lock.
        fcntl.lockf(ranges, fcntl.LOCK_EX, 1, 2 * i)
    with open("/proc/locks") as listed:
        print(f"holding {sum(1 for _ in listed)} locks in the system's list (pid {os.getpid()})",
              flush=True)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    try:
        signal.pause()
    except KeyboardInterrupt:
        pass
