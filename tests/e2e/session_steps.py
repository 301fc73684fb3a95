#!/usr/bin/env python3
"""Runs an interactive session whose input holds steps of the runner between its commands.

    session_steps.py INPUT ROOT SIMHOST -- SKELDER [WORDS...]

Each input line is written once the shell has prompted for it, and the session's output is copied
to standard output as it comes. A line beginning with "!" is a step the runner takes itself at that
point of the session instead of a line of input:
    !clean   the semaphore sets the host's build planted are removed (skelder-simhost clean ROOT),
             as their owner would remove them while the session runs
The exit status is the session's.
"""
import os
import subprocess
import sys

PROMPT = b"$>"


def main():
    if len(sys.argv) < 6 or sys.argv[4] != "--":
        sys.exit("usage: session_steps.py INPUT ROOT SIMHOST -- SKELDER [WORDS...]")
    input_path, root, simhost = sys.argv[1:4]
    command = sys.argv[5:]
    with open(input_path, "rb") as f:
        lines = f.read().splitlines(keepends=True)
    session = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    out = sys.stdout.buffer
    output = b""  # all of it so far (a session's output is short): a prompt cut between two reads counts too

    def wait_for_prompt(count):
        nonlocal output
        while output.count(PROMPT) < count:
            chunk = os.read(session.stdout.fileno(), 65536)
            if not chunk:
                return False
            out.write(chunk)
            out.flush()
            output += chunk
        return True

    sent = 0
    for line in lines:
        # Each line, a step too, waits for the prompt: the command before it has ended.
        if not wait_for_prompt(sent + 1):
            break
        if line.startswith(b"!"):
            step = line[1:].strip()
            if step != b"clean":
                sys.exit(f"session_steps.py: unknown step {step.decode(errors='replace')!r}")
            subprocess.run([simhost, "clean", root], check=True, stdout=subprocess.DEVNULL)
            continue
        session.stdin.write(line)
        session.stdin.flush()
        sent += 1
    session.stdin.close()
    for chunk in iter(lambda: os.read(session.stdout.fileno(), 65536), b""):
        out.write(chunk)
    out.flush()
    return session.wait()


if __name__ == "__main__":
    sys.exit(main())
