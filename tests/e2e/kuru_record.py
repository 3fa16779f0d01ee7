#!/usr/bin/env python3
"""Reads and patches a bookkeeping file (_KuruLog_M.log / _B.log) without the game's own code.

  kuru_record.py FILE                 prints the record's first copy as JSON
  kuru_record.py FILE set FIELD VALUE writes FIELD (a name of FIELDS) into all three copies

The offsets are the record's fixed layout: three copies of 8,480 bytes each (8,476 of record,
zero padding), little-endian.
"""
import json
import struct
import sys

RECORD = 8476
COPY = 8480
FIELDS = {
    "boot_count": 0x040, "operating_seconds": 0x044,
    "total": 0x848, "now": 0x84C, "last_time": 0x850, "before": 0x854,
    "master_volume": 0x858, "difficulty": 0x86C, "play_time": 0x870,
    "qr_switch": 0x874, "qr_issued": 0x878, "qr_limit": 0x87C,
}
BLOCKS = 0x880
BLOCK = 420
LOG_ENTRIES = 10
ENTRY = 32
RANK_SLOTS = 9
RARE = 4


def u32(data, off):
    return struct.unpack_from("<I", data, off)[0]


def block(data, index):
    base = BLOCKS + index * BLOCK
    log = []
    for i in range(LOG_ENTRIES):
        e = base + i * ENTRY
        score, bonus, rank, grade, a, b = struct.unpack_from("<IIIHHH", data, e)
        units = struct.unpack_from("<7H", data, e + 18)
        if units[0] == 0:
            break
        name = "".join(chr(u) for u in units if u).split("\0")[0]
        log.append({"score": score, "bonus_score": bonus, "rank": rank,
                    "bonus_grade": struct.unpack("<h", struct.pack("<H", grade))[0],
                    "design_a": a, "design_b": b, "name": name})
    ranks = list(struct.unpack_from("<9I", data, base + 0x140))
    stats = {}
    for name, off in (("score", 0x164), ("burnt", 0x174), ("bonus", 0x184)):
        s, c, lo, hi = struct.unpack_from("<4I", data, base + off)
        stats[name] = {"sum": s, "count": c, "min": lo, "max": hi}
    rare = list(struct.unpack_from("<4I", data, base + 0x194))
    return {"play_log": log, "rank_count": ranks, "stats": stats, "rare_count": rare}


def read(path):
    data = open(path, "rb").read()
    if len(data) != 3 * COPY:
        raise SystemExit(f"{path}: {len(data)} bytes, not {3 * COPY}")
    rec = {k: u32(data, off) for k, off in FIELDS.items()}
    rec["copies_equal"] = data[:COPY] == data[COPY:2 * COPY] == data[2 * COPY:]
    rec["padding_zero"] = data[RECORD:COPY] == bytes(COPY - RECORD)
    diff = min(rec["difficulty"], 2)
    play_time = min(rec["play_time"], 4)
    rec["block_index"] = diff * 5 + play_time
    rec["block"] = block(data, rec["block_index"])
    return rec


def set_field(path, field, value):
    data = bytearray(open(path, "rb").read())
    for c in range(3):
        struct.pack_into("<I", data, c * COPY + FIELDS[field], value)
    open(path, "wb").write(bytes(data))


if __name__ == "__main__":
    if len(sys.argv) == 2:
        print(json.dumps(read(sys.argv[1]), ensure_ascii=False))
    elif len(sys.argv) == 5 and sys.argv[2] == "set":
        set_field(sys.argv[1], sys.argv[3], int(sys.argv[4], 0))
    else:
        raise SystemExit(__doc__)
