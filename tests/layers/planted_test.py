#!/usr/bin/env python3
"""Includes planted in a copy of the tree, against the two include checks and the real table.

  planted_test.py SOURCE_ROOT COMPILE_COMMANDS

Each case writes a few files into one copy of src/, sim/ and tests/, runs the layers check
(include_layers.py with tests/layers/layers.txt and the build's COMPILE_COMMANDS, made for
SOURCE_ROOT) or the library's public face check (public_face_test.sh), expects it to pass or to
fail naming the planted line, and takes its files out again. The table cases run the layers
check on the copy with a copy of the table that gains or loses one line.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE_ROOT = None
COMPILE_COMMANDS = None
HERE = os.path.dirname(os.path.abspath(__file__))
LAYERS = os.path.join(HERE, 'include_layers.py')
TABLE = os.path.join(HERE, 'layers.txt')
PUBLIC_FACE = os.path.join(HERE, '..', 'unit', 'vykmapi', 'public_face_test.sh')

# A header of the library behind its public face.
INNER = 'vykmapi/entries/adv_param_restore.h'

# (name, planted files, the lines the check must print in order, or None when it must pass)
LAYER_CASES = [
    ('an angle-bracket include of a library header from the command line',
     {'src/cli/planted.cpp': f'#include <{INNER}>\n'},
     [f'src/cli/planted.cpp:1: room cli may not include src/{INNER} (room entries)']),
    ('the same include in quotes',
     {'src/cli/planted.cpp': f'#include "{INNER}"\n'},
     [f'src/cli/planted.cpp:1: room cli may not include src/{INNER} (room entries)']),
    ('no space after the word, and a space after the hash',
     {'src/cli/planted.cpp': f'# include<{INNER}>\n'},
     [f'src/cli/planted.cpp:1: room cli may not include src/{INNER} (room entries)']),
    ('the public face, system and library headers in angle brackets',
     {'src/cli/planted.cpp': '#include <vykmapi/vykmapi.h>\n#include <string>\n#include <zlib.h>\n'
                             '#include <gtest/gtest.h>\n#include <no/such/header.h>\n'},
     None),
    ('a quoted name that is nowhere',
     {'src/cli/planted.cpp': '#include "no/such/header.h"\n'},
     ['src/cli/planted.cpp:1: cannot find "no/such/header.h"']),
    ('a simulator header named from the top of the tree',
     {'src/runtime/planted.cpp': '#include <sim/planted.h>\n', 'sim/planted.h': ''},
     ['src/runtime/planted.cpp:1: room runtime may not include sim/planted.h (room sim)']),
    ('a circle closed by angle-bracket includes',
     {'src/runtime/planted_a.h': '#include <runtime/planted_b.h>\n',
      'src/runtime/planted_b.h': '#include "planted_a.h"\n'},
     ['circle of 2 units: src/runtime/planted_a, src/runtime/planted_b']),
    ('a storage library\'s bare names, through its folder on the include path',
     {'src/storage/orlan/planted_a.h': '#include <planted_b.h>\n',
      'src/storage/orlan/planted_b.h': '#include <planted_a.h>\n'},
     ['circle of 2 units: src/storage/orlan/planted_a, src/storage/orlan/planted_b']),
    ('a query library\'s header by its bare name from an object utility, whose target has the storage '
     'folders on its include path',
     {'src/objects/utility/planted.cpp': '#include <orlan.h>\n'},
     ['src/objects/utility/planted.cpp:1: room object_utility may not include src/storage/orlan/orlan.h '
      '(room storage)']),
    ('the same from a header of a folder no target builds sources in, by the folder above it',
     {'src/objects/utility/planted/planted.h': '#include <tamsin.h>\n'},
     ['src/objects/utility/planted/planted.h:1: room object_utility may not include src/storage/tamsin/tamsin.h '
      '(room storage)']),
    ('a .cc source and an .inc part of a unit are read',
     {'src/objects/nic/planted.cc': '#include "objects/host/dv_host.h"\n',
      'src/objects/nic/planted.inc': '#include <objects/host/dv_host.h>\n'},
     ['src/objects/nic/planted.cc:1: room nic_objects may not include src/objects/host/dv_host.h (room host_objects)',
      'src/objects/nic/planted.inc:1: room nic_objects may not include src/objects/host/dv_host.h '
      '(room host_objects)']),
    ('an include from an object folder up into the host',
     {'src/objects/nic/planted.cpp': '#include "objects/host/dv_host.h"\n'},
     ['src/objects/nic/planted.cpp:1: room nic_objects may not include src/objects/host/dv_host.h '
      '(room host_objects)']),
    ('a file of the object model outside its folders',
     {'src/objects/planted.cpp': '#include "objects/base/dv_obj_ptr.h"\n'},
     ['src/objects/planted.cpp: lies in no room of the table']),
    ('a circle of two object utilities',
     {'src/objects/utility/planted_a.h': '#include "objects/utility/planted_b.h"\n',
      'src/objects/utility/planted_b.h': '#include "objects/utility/planted_a.h"\n'},
     ['circle of 2 units: src/objects/utility/planted_a, src/objects/utility/planted_b']),
    ('a unit taken into a facade\'s circle with its Imp (through a header of the Imp\'s unit)',
     {'src/objects/nic/dv_ndis_device_imp.hpp': '#include "objects/nic/planted.h"\n',
      'src/objects/nic/planted.h': '#include "objects/nic/dv_ndis_device.h"\n'},
     ['circle of 3 units: src/objects/nic/dv_ndis_device, src/objects/nic/dv_ndis_device_imp, '
      'src/objects/nic/planted',
      'facade-circle src/objects/nic/dv_ndis_device src/objects/nic/dv_ndis_device_imp: '
      'not a circle of exactly these units']),
]

NIC = 'facade-circle src/objects/nic/dv_ndis_device src/objects/nic/dv_ndis_device_imp'
LOOP = 'loop host_objects adapter_objects port_objects function_objects iscsi_objects'

# (name, the table's line to add, or the one to take out with a leading "-", the faults the
# layers check must print in order; LINE stands for the added line's place)
TABLE_CASES = [
    ('a room that may include a room above it', 'room object_utility src/objects/utility : nic_objects',
     ['room object_utility may include nic_objects, which lies above it']),
    ('a loop of rooms that do not include each other', 'loop nic_objects fcoe_objects',
     ['loop nic_objects fcoe_objects: these rooms do not include each other round one circle']),
    ('a loop that one of its rooms leaves, going only down', 'loop host_objects adapter_objects nic_objects',
     ['loop host_objects adapter_objects nic_objects: these rooms do not include each other round one circle']),
    ('the object rooms without their loop', '-' + LOOP,
     ['room port_objects may include adapter_objects, which lies above it',
      'room function_objects may include adapter_objects, which lies above it',
      'room function_objects may include port_objects, which lies above it',
      'room iscsi_objects may include host_objects, which lies above it']),
    ('a facade without an Imp', 'facade-circle src/objects/nic/dv_ndis_device',
     ['LINE: a facade circle names the facade and at least one Imp']),
    ('a facade and an Imp of two folders',
     'facade-circle src/objects/nic/dv_ndis_device src/objects/host/dv_host_imp',
     ['LINE: a facade circle lies in one folder']),
    ('the Imp named first',
     'facade-circle src/objects/nic/dv_ndis_device_imp src/objects/nic/dv_ndis_device',
     ['LINE: a facade circle names the facade first, then its Imps (units ending in "_imp")']),
    ('a facade and an Imp that are no circle',
     'facade-circle src/objects/iscsi/dv_iscsi_target src/objects/iscsi/dv_iscsi_target_imp',
     ['facade-circle src/objects/iscsi/dv_iscsi_target src/objects/iscsi/dv_iscsi_target_imp: '
      'not a circle of exactly these units']),
    ('a facade with its Imp that the table does not name', '-' + NIC,
     ['circle of 2 units: src/objects/nic/dv_ndis_device, src/objects/nic/dv_ndis_device_imp']),
]

PUBLIC_FACE_CASES = [
    ('an angle-bracket include of a library header from a test',
     {'tests/unit/cli/planted_test.cpp': f'#include <{INNER}>\n'},
     [f'tests/unit/cli/planted_test.cpp:1:#include <{INNER}>']),
    ('the same include in quotes',
     {'tests/unit/cli/planted_test.cpp': f'#include "{INNER}"\n'},
     [f'tests/unit/cli/planted_test.cpp:1:#include "{INNER}"']),
    ('the header named from the top of the tree, without a space',
     {'sim/planted.cpp': f'#include<src/{INNER}>\n'},
     [f'sim/planted.cpp:1:#include<src/{INNER}>']),
    ('the public face in either form',
     {'tests/unit/cli/planted_test.cpp': '#include <vykmapi/vykmapi.h>\n#include "src/vykmapi/vykmapi.h"\n'},
     None),
    ('the library\'s own tests and fuzz targets reach inside',
     {'tests/unit/vykmapi/planted_test.cpp': f'#include <{INNER}>\n',
      'tests/fuzz/planted_fuzz.cpp': f'#include <{INNER}>\n'},
     None),
]


class Planted(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.top = tempfile.mkdtemp(prefix='skelder-planted-')
        for folder in ('src', 'sim', 'tests'):
            shutil.copytree(os.path.join(SOURCE_ROOT, folder), os.path.join(cls.top, folder),
                            ignore=shutil.ignore_patterns('.*'))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.top)

    def run_planted(self, command, files):
        folders = []
        for path, text in files.items():
            self.assertFalse(os.path.exists(os.path.join(self.top, path)), path)
            folder = os.path.dirname(os.path.join(self.top, path))
            if not os.path.isdir(folder):
                os.makedirs(folder)
                folders.append(folder)
            with open(os.path.join(self.top, path), 'w') as out:
                out.write(text)
        try:
            return subprocess.run(command, capture_output=True, text=True, timeout=60)
        finally:
            for path in files:
                os.remove(os.path.join(self.top, path))
            for folder in folders:
                os.rmdir(folder)

    def check(self, cases, command):
        for name, files, faults in cases:
            with self.subTest(name):
                done = self.run_planted(command, files)
                if faults is None:
                    self.assertEqual(done.returncode, 0, done.stderr)
                    continue
                self.assertEqual(done.returncode, 1, done.stderr)
                printed = [line for line in done.stderr.splitlines() if not line.startswith('  ')]
                if command[0] == 'bash':
                    printed = printed[1:]  # the heading line
                self.assertEqual(printed, faults)

    def test_layers(self):
        self.check(LAYER_CASES, [sys.executable, LAYERS, self.top, TABLE, COMPILE_COMMANDS, SOURCE_ROOT])

    def test_table_lines(self):
        with open(TABLE) as given:
            lines = given.read().splitlines()
        table = os.path.join(self.top, 'layers.txt')
        for name, line, faults in TABLE_CASES:
            with self.subTest(name):
                if line.startswith('-'):
                    self.assertIn(line[1:], lines)
                    edited = [l for l in lines if l != line[1:]]
                else:
                    edited = lines + [line]
                with open(table, 'w') as out:
                    out.write('\n'.join(edited) + '\n')
                done = subprocess.run([sys.executable, LAYERS, self.top, table, COMPILE_COMMANDS, SOURCE_ROOT],
                                      capture_output=True, text=True, timeout=60)
                self.assertEqual(done.returncode, 1, done.stderr)
                printed = [l for l in done.stderr.splitlines() if not l.startswith('  ')]
                place = f'{table}:{len(edited)}'
                self.assertEqual(printed, [f.replace('LINE', place) for f in faults])
        os.remove(table)

    def test_public_face(self):
        self.check(PUBLIC_FACE_CASES, ['bash', PUBLIC_FACE, self.top])


if __name__ == '__main__':
    SOURCE_ROOT = os.path.abspath(sys.argv.pop(1))
    COMPILE_COMMANDS = sys.argv.pop(1)
    unittest.main()
