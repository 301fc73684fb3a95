#!/usr/bin/env python3
"""Checks the #include lines of src/ and sim/ against the table of layers.

  include_layers.py SOURCE_ROOT TABLE

The table names each room (a folder, or one file, of the tree; the longest path that matches a
file wins), the rooms each may include besides itself, the folders in which no two units may
depend on each other in a circle, the circles kept by design (a facade with its Imps: the
facade's calls reach its Imp, the Imp hands out its facade) and the includes and circles that
are still waiting to be taken apart (each named, so that no other one can come in beside them).
A facade's circle is named by its units, the facade first, then its Imps (units whose names end
in "_imp"), all of one folder; the circle must be exactly those units. A line that ends in a
backslash goes on in the next. A unit is a .cpp with its .h (one path without its ending);
unit A depends on unit B when a file of A includes B's header. Every file under src/ and sim/
lies in a room. The check fails on an include against the table, on an include it cannot find,
and on every circle of units, and names each one.

Both include forms are read. A quoted name is looked for beside the including file, then on the
tree's include path (src/, the top of the tree and the folders searched for the file); a name in
angle brackets only on the include path, as the compiler does. An angle-bracket name found there
under src/ or sim/ is one of ours and is checked like a quoted one; any other is a system or
library header and is not checked.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
OURS = ('src', 'sim')
ENDINGS = ('.h', '.hpp', '.cpp', '.c')


def read_table(path):
    rooms, allowed, circles, search = {}, {}, [], []
    waiting_includes, waiting_circles, facade_circles = set(), [], []
    logical = []
    for number, text in enumerate(open(path), 1):
        text = text.split('#', 1)[0].rstrip()
        if logical and logical[-1][1].endswith('\\'):
            logical[-1] = (logical[-1][0], logical[-1][1][:-1] + ' ' + text)
        else:
            logical.append((number, text))
    for number, line in logical:
        line = line.split()
        if not line:
            continue
        word, rest = line[0], line[1:]
        if word == 'room' and len(rest) >= 2 and ':' in rest:
            cut = rest.index(':')
            name, paths, may = rest[0], rest[1:cut], rest[cut + 1:]
            for p in paths:
                rooms[p.rstrip('/')] = name
            allowed.setdefault(name, set()).update(may)
        elif word == 'circles':
            circles += [p.rstrip('/') for p in rest]
        elif word == 'search':
            search += [p.rstrip('/') for p in rest]
        elif word == 'waiting-include' and len(rest) == 2:
            waiting_includes.add((rest[0], rest[1]))
        elif word == 'waiting-circle' and rest:
            waiting_circles.append(set(rest))
        elif word == 'facade-circle':
            fault = facade_circle_fault(rest)
            if fault:
                sys.exit(f'{path}:{number}: {fault}')
            facade_circles.append(rest)
        else:
            sys.exit(f'{path}:{number}: cannot read this line')
    for name, may in allowed.items():
        for other in may:
            if other not in allowed:
                sys.exit(f'{path}: room {name} may include {other}, which is no room')
    return rooms, allowed, circles, search, waiting_includes, waiting_circles, facade_circles


def facade_circle_fault(units):
    """What keeps a facade-circle line from naming one folder's facade with its Imps, if anything."""
    if len(units) < 2:
        return 'a facade circle names the facade and at least one Imp'
    if len({os.path.dirname(u) for u in units}) != 1:
        return 'a facade circle lies in one folder'
    facade, imps = os.path.basename(units[0]), [os.path.basename(u) for u in units[1:]]
    if facade.endswith('_imp') or not all(i.endswith('_imp') for i in imps):
        return 'a facade circle names the facade first, then its Imps (units ending in "_imp")'
    if len(set(units)) != len(units):
        return 'a facade circle names each unit once'
    return None


def room_of(path, rooms):
    best = None
    for prefix, name in rooms.items():
        if path == prefix or path.startswith(prefix + '/'):
            if best is None or len(prefix) > len(best[0]):
                best = (prefix, name)
    return best[1] if best else None


def source_files(root):
    found = []
    for top in OURS:
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in names:
                if name.endswith(ENDINGS):
                    found.append(os.path.relpath(os.path.join(folder, name), root))
    return sorted(found)


def resolve(root, path, name, search, quoted):
    places = ([os.path.dirname(path)] if quoted else []) + ['src', '.']
    places += [s for s in search if path.startswith(os.path.dirname(s) + '/')]
    for place in places:
        candidate = os.path.normpath(os.path.join(place, name))
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def within(path, folders):
    return any(path.startswith(f + '/') for f in folders)


def unit_of(path):
    return os.path.splitext(path)[0]


def strong_parts(graph):
    """Tarjan's strongly connected parts, without recursion."""
    index, low, on_stack, stack, parts, counter = {}, {}, set(), [], [], [0]
    for start in sorted(graph):
        if start in index:
            continue
        work = [(start, iter(sorted(graph[start])))]
        index[start] = low[start] = counter[0]
        counter[0] += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, edges = work[-1]
            advanced = False
            for nxt in edges:
                if nxt not in index:
                    index[nxt] = low[nxt] = counter[0]
                    counter[0] += 1
                    stack.append(nxt)
                    on_stack.add(nxt)
                    work.append((nxt, iter(sorted(graph.get(nxt, ())))))
                    advanced = True
                    break
                if nxt in on_stack:
                    low[node] = min(low[node], index[nxt])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                part = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    part.append(member)
                    if member == node:
                        break
                if len(part) > 1:
                    parts.append(sorted(part))
    return parts


def one_circle(graph, part):
    """A shortest circle through the first unit of a part, to show where it closes."""
    members, start = set(part), part[0]
    previous, frontier = {start: None}, [start]
    while frontier:
        following = []
        for node in frontier:
            for nxt in sorted(graph.get(node, ())):
                if nxt == start:
                    path = [node]
                    while previous[path[-1]] is not None:
                        path.append(previous[path[-1]])
                    return list(reversed(path)) + [start]
                if nxt in members and nxt not in previous:
                    previous[nxt] = node
                    following.append(nxt)
        frontier = following
    return part


def main():
    if len(sys.argv) != 3:
        sys.exit('usage: include_layers.py SOURCE_ROOT TABLE')
    root, table = sys.argv[1], sys.argv[2]
    rooms, allowed, circles, search, waiting_includes, waiting_circles, facade_circles = read_table(table)
    used_includes, used_circles, used_facades = set(), set(), set()
    faults, graph = [], {}
    for path in source_files(root):
        mine = room_of(path, rooms)
        if mine is None:
            faults.append(f'{path}: lies in no room of the table')
            continue
        lines = open(os.path.join(root, path), errors='replace').read().splitlines()
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            quoted, angled = match.groups()
            target = resolve(root, path, quoted or angled, search, quoted is not None)
            if angled is not None and (target is None or not within(target, OURS)):
                continue
            if target is None:
                faults.append(f'{path}:{number}: cannot find "{quoted}"')
                continue
            theirs = room_of(target, rooms)
            if theirs is None:
                faults.append(f'{path}:{number}: includes {target}, which lies in no room')
            elif theirs != mine and theirs not in allowed[mine]:
                if (path, target) in waiting_includes:
                    used_includes.add((path, target))
                else:
                    faults.append(f'{path}:{number}: room {mine} may not include {target} (room {theirs})')
            if within(path, circles) and within(target, circles):
                a, b = unit_of(path), unit_of(target)
                if a != b:
                    graph.setdefault(a, set()).add(b)
                    graph.setdefault(b, set())
    for part in strong_parts(graph):
        facade = [n for n, f in enumerate(facade_circles) if set(part) == set(f)]
        if facade:
            used_facades.add(facade[0])
            continue
        waiting = [n for n, w in enumerate(waiting_circles) if set(part) <= w]
        if waiting:
            used_circles.add(waiting[0])
            continue
        circle = ' -> '.join(one_circle(graph, part))
        faults.append(f'circle of {len(part)} units: {", ".join(part)}\n  for example {circle}')
    for path, target in sorted(waiting_includes - used_includes):
        faults.append(f'waiting-include {path} {target}: no longer there, take it out of the table')
    for n, units in enumerate(waiting_circles):
        if n not in used_circles:
            faults.append(f'waiting-circle {" ".join(sorted(units))}: no longer there, take it out of the table')
    for n, units in enumerate(facade_circles):
        if n not in used_facades:
            faults.append(f'facade-circle {" ".join(units)}: not a circle of exactly these units')
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
