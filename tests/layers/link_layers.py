#!/usr/bin/env python3
"""Checks the built objects of the rooms the table names on a "links" line at link level.

  link_layers.py SOURCE_ROOT TABLE COMPILE_COMMANDS

An object of such a room may use only the symbols that objects of its own room define or those
of the rooms it may include (and of the rooms they may include, on down): a function that a
header of a lower room declares but a higher room defines is a call up the layers that no
include shows. The objects are those of the build's compile commands (compile_commands.json)
whose sources lie under src/ and sim/; a symbol counts as defined by an object that holds its
strong definition (nm's T, D, B, R); weak definitions (inline functions, templates) and symbols
no object of the tree defines (the C and C++ libraries, the sanitizers) are not counted. The
check fails on each use against the directions and names it.
"""
import json
import os
import subprocess
import sys

import include_layers

STRONG = set('TDBR')


def objects_of(root, compile_commands):
    """(source, object) of each compile command of a source under src/ or sim/."""
    found = []
    for entry in json.load(open(compile_commands)):
        source = os.path.relpath(os.path.abspath(entry['file']), root)
        if not source.startswith(include_layers.OURS_PREFIXES):
            continue
        args = entry['arguments'] if 'arguments' in entry else include_layers.command_words(entry['command'])
        if '-o' not in args:
            continue
        found.append((source, os.path.join(entry['directory'], args[args.index('-o') + 1])))
    return found


def symbols(objects):
    """For each object path, its (defined, used) symbol sets, from one nm call."""
    table = {o: (set(), set()) for o in objects}
    if not objects:
        return table
    done = subprocess.run(['nm', '-P', '-A'] + list(objects), capture_output=True, text=True, timeout=120)
    for line in done.stdout.splitlines():
        place, _, rest = line.partition(': ')
        fields = rest.split()
        if place not in table or len(fields) < 2:
            continue
        name, kind = fields[0], fields[1]
        if kind == 'U':
            table[place][1].add(name)
        elif kind in STRONG:
            table[place][0].add(name)
    return table


def below(room, allowed):
    """The rooms `room` may include, and theirs, on down."""
    seen, work = set(), [room]
    while work:
        for other in allowed.get(work.pop(), ()):
            if other not in seen:
                seen.add(other)
                work.append(other)
    return seen


def demangled(name):
    done = subprocess.run(['c++filt', name], capture_output=True, text=True)
    return done.stdout.strip() or name


def main():
    if len(sys.argv) != 4:
        sys.exit('usage: link_layers.py SOURCE_ROOT TABLE COMPILE_COMMANDS')
    root, table, compile_commands = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
    layers = include_layers.read_table(table)
    rooms, allowed, checked = layers.rooms, layers.allowed, layers.links
    pairs = [(s, o) for s, o in objects_of(root, compile_commands) if os.path.exists(o)]
    found = symbols(sorted({o for _, o in pairs}))
    defined_in = {}
    for source, obj in pairs:
        for name in found[obj][0]:
            defined_in.setdefault(name, set()).add(include_layers.room_of(source, rooms))
    faults = set()
    seen = set()
    for source, obj in pairs:
        mine = include_layers.room_of(source, rooms)
        if mine not in checked:
            continue
        seen.add(mine)
        may = below(mine, allowed) | {mine}
        for name in found[obj][1]:
            theirs = defined_in.get(name)
            if theirs and not theirs & may:
                faults.add(f'{source}: room {mine} uses {demangled(name)}, which room '
                           f'{", ".join(sorted(theirs))} defines')
    for room in sorted(checked - seen):
        faults.add(f'room {room}: no built object to check (build the tree first)')
    for fault in sorted(faults):
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
