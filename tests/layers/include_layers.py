#!/usr/bin/env python3
"""Checks the #include lines of src/ and sim/ against the table of layers.

  include_layers.py SOURCE_ROOT TABLE COMPILE_COMMANDS [BUILT_FROM]

The table names each room (a folder, or one file, of the tree; the longest path that matches a
file wins) from the top down, the rooms each may include besides itself, the rooms kept in a
loop by design, the folders in which no two units may depend on each other in a circle, the
circles kept by design (a facade with its Imps: the facade's calls reach its Imp, the Imp hands
out its facade) and the includes and circles that are still waiting to be taken apart (each
named, so that no other one can come in beside them). A room includes only rooms below it in
the table, unless both lie in one "loop ROOM..." line, whose rooms must include each other
round one circle of the directions. A facade's circle is named by its units, the facade first,
then its Imps (units whose names end in "_imp"), all of one folder; the circle must be exactly
those units. A line that ends in a backslash goes on in the next. A unit is a source with its
header (one path without its ending); unit A depends on unit B when a file of A includes B's
header. Every C and C++ source and header under src/ and sim/ (any of ENDINGS) lies in a room.
The check fails on an include against the table, on an include it cannot find, on a direction
against the table's order, and on every circle of units, and names each one.

Both include forms are read, as the compiler reads them for the file's build target: a quoted
name beside the including file, then on the target's include folders; a name in angle brackets
on those folders only. The folders come from the build's compile commands (COMPILE_COMMANDS,
made for the tree at BUILT_FROM, which is SOURCE_ROOT unless given): a source's own, and for a
header (or a source no target builds) those of the sources built in its folder, or in the
nearest folder above it that has some. A file built by several targets (with several folder
lists) is read once for each: every header a name reaches is checked. An angle-bracket name
found under src/ or sim/ is one of ours and is checked like a quoted one; any other is a system
or library header and is not checked.
"""
import collections
import json
import os
import re
import shlex
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
OURS = ('src', 'sim')
OURS_PREFIXES = tuple(top + '/' for top in OURS)
ENDINGS = ('.c', '.cc', '.cpp', '.cxx', '.c++', '.C', '.h', '.hh', '.hpp', '.hxx', '.h++', '.H', '.inc', '.inl',
           '.ipp', '.tcc', '.tpp', '.ixx')
# The compiler's flags that add an include folder, and whether a name in angle brackets is
# looked for there (an -iquote folder serves quoted names only).
FOLDER_FLAGS = {'-I': True, '-isystem': True, '-idirafter': True, '-iquote': False}

Table = collections.namedtuple('Table', 'rooms allowed order loops circles waiting_includes waiting_circles '
                                        'facade_circles links')


def read_table(path):
    rooms, allowed, order, loops, circles, links = {}, {}, {}, [], [], set()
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
            order.setdefault(name, len(order))
            allowed.setdefault(name, set()).update(may)
        elif word == 'loop' and len(rest) >= 2:
            loops.append(rest)
        elif word == 'links' and rest:
            links.update(rest)
        elif word == 'circles':
            circles += [p.rstrip('/') for p in rest]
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
    for names in loops + [sorted(links)]:
        for name in names:
            if name not in allowed:
                sys.exit(f'{path}: {name} is no room')
    return Table(rooms, allowed, order, loops, circles, waiting_includes, waiting_circles, facade_circles, links)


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


def order_faults(table):
    """The directions against the table's order: a room that may include a room above it (outside a
    common loop), and a loop whose rooms do not include each other round one circle."""
    faults = []
    together = {}
    for n, names in enumerate(table.loops):
        for name in names:
            together.setdefault(name, set()).add(n)
    for name in sorted(table.allowed, key=table.order.get):
        for other in sorted(table.allowed[name], key=table.order.get):
            if table.order[other] > table.order[name] or together.get(name, set()) & together.get(other, set()):
                continue
            faults.append(f'room {name} may include {other}, which lies above it')
    for names in table.loops:
        members = set(names)
        graph = {name: table.allowed[name] & members for name in members}
        if [sorted(members)] != strong_parts(graph):
            faults.append(f'loop {" ".join(names)}: these rooms do not include each other round one circle')
    return faults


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


def command_words(command):
    """The words of a compile command as the shell splits them: at blanks, unless a word that names
    an include folder holds a quote or a backslash."""
    words = command.split()
    for n, word in enumerate(words):
        names_folder = word.startswith(tuple(FOLDER_FLAGS)) or (n > 0 and words[n - 1] in FOLDER_FLAGS)
        if names_folder and any(c in word for c in '"\'\\'):
            return shlex.split(command)
    return words


def include_folders(compile_commands, built_from):
    """For each source of the tree that a compile command builds, its distinct lists of include
    folders: (folder, angle) pairs in the compiler's order, folders relative to the tree; folders
    outside it are left out (system and library headers are not checked)."""
    lists = {}
    for entry in json.load(open(compile_commands)):
        directory = entry.get('directory', built_from)
        source = os.path.relpath(os.path.normpath(os.path.join(directory, entry['file'])), built_from)
        if not source.startswith(OURS_PREFIXES):
            continue
        args = entry['arguments'] if 'arguments' in entry else command_words(entry['command'])
        folders = []
        for n, arg in enumerate(args):
            for flag, angle in FOLDER_FLAGS.items():
                if arg == flag and n + 1 < len(args):
                    value = args[n + 1]
                elif arg.startswith(flag) and len(arg) > len(flag):
                    value = arg[len(flag):]
                else:
                    continue
                folder = os.path.relpath(os.path.normpath(os.path.join(directory, value)), built_from)
                if folder != '..' and not folder.startswith('../'):
                    folders.append((folder, angle))
        places = lists.setdefault(source, [])
        if tuple(folders) not in places:
            places.append(tuple(folders))
    return lists


class Folders:
    """The include folder lists of any file of the tree, from its own compile commands or those of
    the sources built in its folder, or in the nearest folder above it that has some."""

    def __init__(self, lists):
        self.lists = lists
        self.below = collections.defaultdict(list)
        for source, places in lists.items():
            folder = os.path.dirname(source)
            while True:
                for place in places:
                    if place not in self.below[folder]:
                        self.below[folder].append(place)
                if not folder:
                    break
                folder = os.path.dirname(folder)

    def of(self, path):
        if path in self.lists:
            return self.lists[path]
        folder = os.path.dirname(path)
        while folder and folder not in self.below:
            folder = os.path.dirname(folder)
        return self.below.get(folder, [()])


def resolve(root, path, name, places, quoted, found):
    """The headers the name reaches, one for each list of include folders (a quoted name beside
    the file first)."""
    targets = set()
    for place in places:
        folders = ([os.path.dirname(path)] if quoted else []) + [f for f, angle in place if quoted or angle]
        for folder in folders:
            candidate = os.path.normpath(os.path.join(folder, name))
            if candidate not in found:
                found[candidate] = os.path.isfile(os.path.join(root, candidate))
            if found[candidate]:
                targets.add(candidate)
                break
    return sorted(targets)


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
    if len(sys.argv) not in (4, 5):
        sys.exit('usage: include_layers.py SOURCE_ROOT TABLE COMPILE_COMMANDS [BUILT_FROM]')
    root, path_of_table, compile_commands = sys.argv[1], sys.argv[2], sys.argv[3]
    built_from = os.path.abspath(sys.argv[4] if len(sys.argv) == 5 else root)
    table = read_table(path_of_table)
    rooms, allowed = table.rooms, table.allowed
    folders = Folders(include_folders(compile_commands, built_from))
    used_includes, used_circles, used_facades = set(), set(), set()
    faults, graph, found = order_faults(table), {}, {}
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
            targets = resolve(root, path, quoted or angled, folders.of(path), quoted is not None, found)
            if angled is not None:
                targets = [t for t in targets if within(t, OURS)]
            elif not targets:
                faults.append(f'{path}:{number}: cannot find "{quoted}"')
            for target in targets:
                theirs = room_of(target, rooms)
                if theirs is None:
                    faults.append(f'{path}:{number}: includes {target}, which lies in no room')
                elif theirs != mine and theirs not in allowed[mine]:
                    if (path, target) in table.waiting_includes:
                        used_includes.add((path, target))
                    else:
                        faults.append(f'{path}:{number}: room {mine} may not include {target} (room {theirs})')
                if within(path, table.circles) and within(target, table.circles):
                    a, b = unit_of(path), unit_of(target)
                    if a != b:
                        graph.setdefault(a, set()).add(b)
                        graph.setdefault(b, set())
    for part in strong_parts(graph):
        facade = [n for n, f in enumerate(table.facade_circles) if set(part) == set(f)]
        if facade:
            used_facades.add(facade[0])
            continue
        waiting = [n for n, w in enumerate(table.waiting_circles) if set(part) <= w]
        if waiting:
            used_circles.add(waiting[0])
            continue
        circle = ' -> '.join(one_circle(graph, part))
        faults.append(f'circle of {len(part)} units: {", ".join(part)}\n  for example {circle}')
    for path, target in sorted(table.waiting_includes - used_includes):
        faults.append(f'waiting-include {path} {target}: no longer there, take it out of the table')
    for n, units in enumerate(table.waiting_circles):
        if n not in used_circles:
            faults.append(f'waiting-circle {" ".join(sorted(units))}: no longer there, take it out of the table')
    for n, units in enumerate(table.facade_circles):
        if n not in used_facades:
            faults.append(f'facade-circle {" ".join(units)}: not a circle of exactly these units')
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
