#!/usr/bin/env python3
"""Every command answers under a data limit of a few times its own peak.

    data_limit.py --skelder BIN --simhost BIN --images DIR --source DIR --scratch DIR [--times N] [--sanitized]

Lays out the large test host and the same host with storage (tests/hosts/make-large-host), their
adapters with the images of real ones (DIR holds the image tool adapter-host-image), two copies of
each, and runs the commands of data_limit.txt in order: on the first copy without a
limit, measuring the command's peak (its largest resident size, as wait4 reports it), and on the
second with its data segment limited (RLIMIT_DATA, as `ulimit -d` sets it) to N times that peak
(3 by default). The command must answer the same: the same standard output and exit status. A
run that reserves address space it does not use (a heap padded in advance, a threshold that keeps
freed memory) fails here. Both copies see the same commands in the same order, so a command that
changes the host finds both copies alike. A row may name a text its answer must hold (after
"=>"), so that a staging command and a set that answer without staging or setting fail too.

First a canary: a list under a limit too small for any command (1 MiB) must not answer as it
does without one, so a limit that is not applied fails the test.

With --sanitized nothing runs (exit 77, a skip): a sanitizer reserves its shadow memory as data,
terabytes of address space that a data limit refuses.
"""
import argparse
import os
import resource
import shlex
import shutil
import subprocess
import sys

SKIP = 77


CANARY_KIB = 1024


def parse_table(path):
    """Rows of (host, stdin text or None, words, text the answer must hold or None)."""
    rows = []
    with open(path) as table:
        for number, line in enumerate(table, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            host, _, rest = line.partition("|")
            host, rest = host.strip(), rest.strip()
            rest, arrow, holds = rest.partition("=>")
            rest, holds = rest.strip(), holds.strip() if arrow else None
            if host not in ("plain", "storage"):
                sys.exit(f"{path}:{number}: unknown host {host!r}")
            if rest.startswith("session:"):
                commands = [c.strip() for c in rest[len("session:"):].split(";;")]
                rows.append((host, "".join(c + "\n" for c in commands), [], holds))
            else:
                rows.append((host, None, shlex.split(rest), holds))
    return rows


def run(skelder, root, stdin, words, limit_kib=None):
    """Runs one command in `root`: (exit status, standard output, peak resident KiB)."""
    env = dict(os.environ, SKELDER_HOST_ROOT=root)
    for name in ("DEBUG_LEVEL", "DebugLevel", "SKELDER_DRIVER_REQUESTS"):
        env.pop(name, None)

    def limit():
        if limit_kib is not None:
            resource.setrlimit(resource.RLIMIT_DATA, (limit_kib * 1024, limit_kib * 1024))

    process = subprocess.Popen([skelder, *words], cwd=root, env=env, stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, preexec_fn=limit)
    # The input is a few short lines (it fits the pipe): written whole before the output is read.
    try:
        process.stdin.write(stdin.encode() if stdin is not None else b"")
        process.stdin.close()
    except BrokenPipeError:
        pass  # it ended before reading its input: its status says how
    out = process.stdout.read()
    process.stdout.close()
    _, wait_status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(wait_status)
    return process.returncode, out, usage.ru_maxrss


def lay_out(simhost, images, source, scratch, variant, name):
    root = os.path.join(scratch, name)
    shutil.rmtree(root, ignore_errors=True)
    words = [os.path.join(source, "tests/hosts/make-large-host"), "--images", images]
    if variant == "storage":
        words.append("--storage")
    subprocess.run(words + [root], check=True)
    subprocess.run([simhost, "build", root], check=True, stdout=subprocess.DEVNULL)
    return root


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--skelder", required=True)
    parser.add_argument("--simhost", required=True)
    parser.add_argument("--images", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--scratch", required=True)
    parser.add_argument("--times", type=int, default=3)
    parser.add_argument("--sanitized", action="store_true")
    args = parser.parse_args()
    if args.sanitized:
        print("skipped: a sanitizer's shadow memory is data that no limit of a few times a command's peak holds")
        return SKIP
    rows = parse_table(os.path.join(args.source, "tests/e2e/data_limit.txt"))
    os.makedirs(args.scratch, exist_ok=True)
    roots = {}
    for variant in ("plain", "storage"):
        # Each copy is laid out on its own: the simulated host keys its semaphore sets by its folder.
        roots[variant] = tuple(lay_out(args.simhost, args.images, args.source, args.scratch, variant, variant + suffix)
                               for suffix in ("", "-limited"))
    failures = 0
    # The canary changes nothing: it runs on the first copy, with and without its limit.
    canary = ["adapter", "-t", "list"]
    status, out, _ = run(args.skelder, roots["plain"][0], None, canary)
    canary_status, canary_out, _ = run(args.skelder, roots["plain"][0], None, canary, CANARY_KIB)
    applied = status == 0 and out and (canary_status, canary_out) != (status, out)
    print(f"{'ok  ' if applied else 'FAIL'} canary   limit {CANARY_KIB:7d} KiB: {' '.join(canary)} "
          f"(status {canary_status}, {len(canary_out)} bytes; without the limit status {status}, {len(out)} bytes)")
    if not applied:
        failures += 1
        print("     the command answered as without a limit: the limit is not applied")
    for host, stdin, words, holds in rows:
        free, limited = roots[host]
        shown = " ".join(words) if words else "session " + stdin.replace("\n", "; ")
        status, out, peak = run(args.skelder, free, stdin, words)
        limit_kib = args.times * peak
        limited_status, limited_out, _ = run(args.skelder, limited, stdin, words, limit_kib)
        same = status == limited_status and out == limited_out
        held = holds is None or holds.encode() in out
        print(f"{'ok  ' if same and held else 'FAIL'} {host:8} peak {peak:7d} KiB, limit {limit_kib:7d} KiB: {shown}")
        if not same:
            print(f"     without the limit: status {status}, {len(out)} bytes; with it: status {limited_status}, "
                  f"{len(limited_out)} bytes")
            if limited_out != out:
                print("     with the limit the output begins:", limited_out[:200])
        if not held:
            print(f"     the answer does not hold {holds!r}; it begins:", out[:200])
        if not same or not held:
            failures += 1
    print(f"{len(rows) + 1 - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
