"""Runs a probe of the benches under /usr/bin/time -v, ended after a number of seconds."""
import re
import subprocess


def timed_run(command, limit, preexec_fn=None):
    """Runs `command` (a list) for at most `limit` seconds: its wall and CPU seconds, its most
    resident memory in MB (-1 where not told) and the first line it printed (what the user
    is told), or how it ended where it was ended."""
    done = subprocess.run(["/usr/bin/time", "-v", "timeout", "-s", "KILL", str(limit)] + command,
                          capture_output=True, text=True, errors="replace", preexec_fn=preexec_fn)
    wall = re.search(r"Elapsed \(wall clock\) time \(h:mm:ss or m:ss\): (\S+)", done.stderr)
    rss = re.search(r"Maximum resident set size \(kbytes\): (\d+)", done.stderr)
    cpu = sum(float(m) for m in re.findall(r"(?:User|System) time \(seconds\): (\S+)", done.stderr))
    seconds = 0.0
    if wall:
        for part in wall.group(1).split(":"):
            seconds = seconds * 60 + float(part)
    told = next((line for line in done.stdout.splitlines() if line.strip()), "")
    if "terminate called" in done.stderr or "signal 6" in done.stderr:
        what = re.search(r"what\(\): *(.*)", done.stderr)
        told = "ended: " + (what.group(1) if what else "")
    if done.returncode == 137 or "Command terminated by signal 9" in done.stderr:
        told = "ended after %d s; told so far: %s" % (limit, told or "nothing")
    return seconds, cpu, int(rss.group(1)) // 1024 if rss else -1, told
