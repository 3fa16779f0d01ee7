#!/usr/bin/env python3
"""Reads the newest play-log entries of one score block from a bookkeeping file.

Written from the record's published layout with struct, independently of the C++ structs: the
file holds three zero-padded copies of the 8,476-byte record; score block b starts at
0x880 + 420 b with ten 32-byte entries (score, bonus score, rank as u32; bonus grade, design A,
design B as u16; seven UTF-16 name units), newest first, an empty name marking an unused one.
Prints one line per used entry: score rank designA designB name-as-hex-units.
"""
import struct
import sys

RECORD = 8476


def main():
    path, block = sys.argv[1], int(sys.argv[2])
    with open(path, 'rb') as f:
        data = f.read()
    copy = data[:RECORD]
    base = 0x880 + 420 * block
    for j in range(10):
        score, _bonus, rank, _grade, a, b, *name = struct.unpack_from('<3I3H7H', copy, base + 32 * j)
        if name[0] == 0:
            break
        units = [u for u in name[:name.index(0)]] if 0 in name else name
        print(score, rank, a, b, ''.join('%04X' % u for u in units))


if __name__ == '__main__':
    main()
