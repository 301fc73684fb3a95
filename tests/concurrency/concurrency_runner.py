#!/usr/bin/env python3
"""Runs one row of the commands-at-once table (cases.txt): skelder processes started together on
one host answer as they do alone.

  concurrency_runner.py --table FILE --name NAME --skelder PROGRAM --simhost PROGRAM
                        --source DIR --scratch DIR [--workers N]

The lone answers are taken on copies of the host of their own, several copies at a time (each
copy's commands one after another): a copy's IPC keys are its own, so nothing of another copy's
commands reaches them.
"""

import argparse
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import xml.dom.minidom
from concurrent.futures import ThreadPoolExecutor

MODES = ["nparCfg", "mode", "defCfg", "sriov", "qinq", "portmode"]
# A process that has not answered by then has hung (a wait that never ends).
RUN_BOUND_SECONDS = 120


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def read_row(table, name):
    rows = []
    with open(table, encoding="utf-8") as f:
        for line in f:
            if line.lstrip().startswith("#") or not line.strip():
                continue
            cells = [c.strip() for c in line.rstrip("\n").split("|")]
            if cells[0] == name:
                rows.append(cells)
    if len(rows) != 1 or len(rows[0]) != 5:
        fail(f"no single row of five cells named {name} in {table}")
    _, host, setup, change, rounds = rows[0]
    commands = []
    if setup != "-":
        words = shlex.split(setup)
        command = []
        for w in words + [";"]:
            if w == ";":
                if command:
                    commands.append(command)
                command = []
            else:
                command.append(w)
    return {
        "host": host,
        "setup": commands,
        "change": None if change == "-" else shlex.split(change),
        "rounds": int(rounds),
    }


class Host:
    """Copies of one host description, each laid out by the simulated host's tool."""

    def __init__(self, args, source_host, scratch):
        self.args = args
        self.source_host = source_host
        self.scratch = scratch
        self.count = 0

    def copy(self, setup):
        self.count += 1
        root = os.path.join(self.scratch, f"host{self.count}")
        shutil.copytree(self.source_host, root, symlinks=True)
        built = subprocess.run([self.args.simhost, "build", root], capture_output=True, text=True)
        if built.returncode != 0:
            fail(f"skelder-simhost build failed: {built.stdout}{built.stderr}")
        for words in setup:
            answer = run(self.args.skelder, root, words)
            if answer[0] != 0:
                fail(f"setup {' '.join(words)} ended with {answer[0]}")
        return root

    def clean(self, root):
        # Sets the host description planted outlive the folder unless they are removed.
        subprocess.run([self.args.simhost, "clean", root], capture_output=True)


def environment(root):
    env = dict(os.environ)
    env.pop("DEBUG_LEVEL", None)
    env["SKELDER_HOST_ROOT"] = root
    return env


def start(skelder, root, words, out):
    return subprocess.Popen([skelder] + words, cwd=root, env=environment(root), stdin=subprocess.DEVNULL,
                            stdout=out, stderr=subprocess.DEVNULL)


def finish(process, out):
    try:
        status = process.wait(timeout=RUN_BOUND_SECONDS)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        status = "hung"
    out.seek(0)
    text = out.read()
    out.close()
    return (status, text)


def run(skelder, root, words):
    out = tempfile.TemporaryFile()
    return finish(start(skelder, root, words, out), out)


def run_together(skelder, root, runs, delays=None):
    """Starts every run (a list of words) on one root, the i-th after delays[i] seconds; their
    answers in order."""
    order = sorted(range(len(runs)), key=lambda i: delays[i] if delays else 0)
    processes = [None] * len(runs)
    begun = time.monotonic()
    for i in order:
        if delays:
            pause = begun + delays[i] - time.monotonic()
            if pause > 0:
                time.sleep(pause)
        out = tempfile.TemporaryFile()
        processes[i] = (start(skelder, root, runs[i], out), out)
    return [finish(p, out) for p, out in processes]


def alone(host, skelder, runs, workers, setup):
    """Each run's answer alone, on `workers` copies of the host at once."""
    shares = [runs[i::workers] for i in range(workers)]

    def share(part):
        if not part:
            return {}
        root = host.copy(setup)
        answers = {tuple(words): run(skelder, root, words) for words in part}
        host.clean(root)
        return answers

    answers = {}
    with ThreadPoolExecutor(max_workers=workers) as pool:
        for part in pool.map(share, shares):
            answers.update(part)
    return [answers[tuple(words)] for words in runs]


def check_xml(words, answer):
    text = answer[1].decode("utf-8", "replace")
    start_at = text.find("<?xml")
    if start_at < 0:
        return None
    try:
        xml.dom.minidom.parseString(text[start_at:].encode("utf-8"))
    except Exception as e:  # the parser's own errors have no common base
        return f"{' '.join(words)}: the XML answer is not well formed ({e})"
    return None


def show(answer):
    return f"status {answer[0]}:\n{answer[1].decode('utf-8', 'replace')}"


def adapters_of(skelder, root):
    status, text = run(skelder, root, ["adapter", "-t", "listcli"])
    names = [line.split(":", 1)[1].strip() for line in text.decode().splitlines() if line.startswith("Adapters: ")]
    if status != 0 or not names:
        fail(f"the host lists no adapter (status {status})")
    return names


def gets(adapter):
    return [["adapter", "-t", mode, "-s", "getcli", adapter] for mode in MODES]


def reads_row(host, args, row):
    probe = host.copy(row["setup"])
    runs = [words for adapter in adapters_of(args.skelder, probe) for words in gets(adapter)]
    host.clean(probe)
    lone = alone(host, args.skelder, runs, args.workers, row["setup"])
    problems = [p for p in (check_xml(words, answer) for words, answer in zip(runs, lone)) if p]
    for r in range(row["rounds"]):
        root = host.copy(row["setup"])
        answers = run_together(args.skelder, root, runs)
        host.clean(root)
        for words, answer, expected in zip(runs, answers, lone):
            if answer != expected:
                problems.append(f"round {r + 1}: {' '.join(words)} answered\n{show(answer)}\nalone it answers\n"
                                f"{show(expected)}")
    print(f"{len(runs)} commands at once, {row['rounds']} rounds")
    return problems


def change_row(host, args, row):
    change = row["change"]
    probe = host.copy(row["setup"])
    listed = {name.lower(): name for name in adapters_of(args.skelder, probe)}
    host.clean(probe)
    adapter = next((listed[w.lower()] for w in change if w.lower() in listed), None)
    if adapter is None:
        fail(f"the change names no adapter the host lists: {' '.join(change)}")
    reads = gets(adapter)

    # Alone: the gets before the change, the change, the gets after it.
    root = host.copy(row["setup"])
    before = [run(args.skelder, root, words) for words in reads]
    changed = run(args.skelder, root, change)
    after = [run(args.skelder, root, words) for words in reads]
    host.clean(root)
    problems = [p for p in (check_xml(words, answer) for words, answer in zip(reads + [change] + reads,
                                                                           before + [changed] + after)) if p]
    if changed[0] != 0:
        problems.append(f"alone, the change answered {show(changed)}")

    runs = reads + reads + [change]
    for r in range(row["rounds"]):
        root = host.copy(row["setup"])
        # The change starts a little later in each round, so that it meets the gets at another
        # point of their work.
        delays = [0.0] * (len(runs) - 1) + [0.1 * r]
        answers = run_together(args.skelder, root, runs, delays)
        for words, answer in zip(runs[:-1], answers[:-1]):
            i = reads.index(words)
            if answer not in (before[i], after[i]):
                problems.append(f"round {r + 1}: beside the change, {' '.join(words)} answered\n{show(answer)}\n"
                                f"alone it answers before the change\n{show(before[i])}\nand after it\n"
                                f"{show(after[i])}")
        if answers[-1] != changed:
            problems.append(f"round {r + 1}: beside the gets, the change answered\n{show(answers[-1])}\n"
                            f"alone it answers\n{show(changed)}")
        for words, answer, expected in zip(reads, [run(args.skelder, root, w) for w in reads], after):
            if answer != expected:
                problems.append(f"round {r + 1}: after the round, {' '.join(words)} answered\n{show(answer)}\n"
                                f"after the change alone it answers\n{show(expected)}")
        host.clean(root)
    print(f"{' '.join(change)} beside {len(runs) - 1} gets of {adapter}, {row['rounds']} rounds")
    return problems


def main():
    parser = argparse.ArgumentParser()
    for option in ["--table", "--name", "--skelder", "--simhost", "--source", "--scratch"]:
        parser.add_argument(option, required=True)
    parser.add_argument("--workers", type=int, default=4)
    args = parser.parse_args()
    args.skelder = os.path.abspath(args.skelder)
    args.simhost = os.path.abspath(args.simhost)
    row = read_row(args.table, args.name)
    source_host = os.path.join(args.source, row["host"])
    if not os.path.isfile(os.path.join(source_host, "sim", "host.json")):
        fail(f"no host description in {row['host']}")
    os.makedirs(args.scratch, exist_ok=True)
    scratch = tempfile.mkdtemp(prefix=f"{args.name}.", dir=args.scratch)
    try:
        host = Host(args, source_host, scratch)
        problems = change_row(host, args, row) if row["change"] else reads_row(host, args, row)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        fail(f"{len(problems)} answers differ")


if __name__ == "__main__":
    main()
