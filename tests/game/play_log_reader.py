#!/usr/bin/env python3
"""Reads the newest play-log entries of one score block from a bookkeeping file, through the
record's layout in tests/e2e/kuru_record.py, independently of the game's code. Prints one line
per used entry, newest first: score rank designA designB name-as-hex-units.

    play_log_reader.py FILE BLOCK
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import kuru_record  # noqa: E402


def main():
    path, block = sys.argv[1], int(sys.argv[2])
    with open(path, 'rb') as f:
        data = f.read()
    record = kuru_record.decode(data)
    for e in kuru_record.used_play_log(record["score_blocks"][block]):
        print(e["score"], e["rank"], e["design_a"], e["design_b"], ''.join('%04X' % u for u in kuru_record.name_units(e)))


if __name__ == '__main__':
    main()
