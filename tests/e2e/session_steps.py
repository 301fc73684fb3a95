#!/usr/bin/env python3
"""Runs an interactive session whose input holds steps of the runner between its commands.

    session_steps.py INPUT ROOT SIMHOST -- SKELDER [WORDS...]

Each input line is written once the shell has prompted for it, and the session's output is copied
to standard output as it comes. A line beginning with "!" is a step the runner takes itself at that
point of the session instead of a line of input:
    !clean   the semaphore sets the host's build planted are removed (skelder-simhost clean ROOT),
             as their owner would remove them while the session runs
    !put PATH FILE
             the bytes of FILE (a path from the input file's folder) are written at the host path
             PATH (below ROOT), mode 0600, as a user who edits a staged file by hand would leave it
The exit status is the session's.
"""
import os
import subprocess
import sys

PROMPT = b"$>"


def put(root, folder, path, name):
    with open(os.path.join(folder, name), "rb") as f:
        data = f.read()
    target = os.path.join(root, path.lstrip("/"))
    fd = os.open(target, os.O_WRONLY | os.O_CREAT | os.O_TRUNC | os.O_NOFOLLOW, 0o600)
    with os.fdopen(fd, "wb") as out:
        out.write(data)
    os.chmod(target, 0o600)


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
            step = line[1:].split()
            if step == [b"clean"]:
                subprocess.run([simhost, "clean", root], check=True, stdout=subprocess.DEVNULL)
            elif len(step) == 3 and step[0] == b"put":
                put(root, os.path.dirname(input_path), step[1].decode(), step[2].decode())
            else:
                sys.exit(f"session_steps.py: unknown step {line[1:].strip().decode(errors='replace')!r}")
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
