#!/usr/bin/env python3
"""Reads and patches a bookkeeping file (_KuruLog_M.log / _B.log) without the game's own code.

  kuru_record.py FILE                  prints the record's first copy as JSON
  kuru_record.py FILE get FIELD        prints one number of the first copy
  kuru_record.py FILE set FIELD VALUE  writes one number into all three copies

FIELD names a number of the record by the C++ names in snake case: total, qr_issued,
error_history[0].module_and_code, score_blocks[7].play_log[0].score. The file holds three
copies of the 8,476-byte record, each zero-padded to 8,480 bytes, little-endian. LAYOUT is the
one description of the record for every script that reads it; record_layout_test.py checks it
against the sizes and offsets system/record/kuru_all_log.h pins.
"""
import json
import re
import struct
import sys

PLAYER_NAME_UNITS = 7
PLAY_LOG_ENTRIES = 10
RANK_SLOTS = 9
RARE_GRADES = 4
ERROR_HISTORY_ENTRIES = 128
DIFFICULTY_SETTINGS = 3
PLAY_TIME_SETTINGS = 5
SCORE_BLOCKS = DIFFICULTY_SETTINGS * PLAY_TIME_SETTINGS

# Each stored struct by its C++ name: its size and its fields in order, name: (offset, type,
# count), a type being a struct of LAYOUT or the struct-module code of one number.
LAYOUT = {
    "DSTouchCorner": (16, {
        "raw_x": (0, "i", 1), "raw_y": (4, "i", 1), "screen_x": (8, "i", 1), "screen_y": (12, "i", 1)}),
    "DSTouchCalibration": (64, {"corner": (0, "DSTouchCorner", 4)}),
    "STErrorHistoryEntry": (16, {
        "boot_count": (0, "I", 1), "operating_seconds": (4, "I", 1), "module_and_code": (8, "I", 1),
        "frames_in_module": (12, "I", 1)}),
    "STPlayLogEntry": (32, {
        "score": (0, "I", 1), "bonus_score": (4, "I", 1), "rank": (8, "I", 1), "bonus_grade": (12, "H", 1),
        "design_a": (14, "H", 1), "design_b": (16, "H", 1), "name": (18, "H", PLAYER_NAME_UNITS)}),
    "STScoreStat": (16, {"sum": (0, "I", 1), "count": (4, "I", 1), "minimum": (8, "I", 1), "maximum": (12, "I", 1)}),
    "STScoreBlock": (420, {
        "play_log": (0x000, "STPlayLogEntry", PLAY_LOG_ENTRIES), "rank_count": (0x140, "I", RANK_SLOTS),
        "score": (0x164, "STScoreStat", 1), "burnt": (0x174, "STScoreStat", 1),
        "bonus": (0x184, "STScoreStat", 1), "rare_count": (0x194, "I", RARE_GRADES)}),
    "KuruAllLog": (8476, {
        "touch_calibration": (0x000, "DSTouchCalibration", 1),
        "boot_count": (0x040, "I", 1), "operating_seconds": (0x044, "I", 1),
        "error_history": (0x048, "STErrorHistoryEntry", ERROR_HISTORY_ENTRIES),
        "total": (0x848, "I", 1), "now": (0x84C, "I", 1), "last_time": (0x850, "I", 1), "before": (0x854, "I", 1),
        "master_volume": (0x858, "i", 1), "bgm_volume": (0x85C, "i", 1), "voice_volume": (0x860, "i", 1),
        "se_volume": (0x864, "i", 1), "demo_volume": (0x868, "i", 1),
        "difficulty": (0x86C, "i", 1), "play_time": (0x870, "i", 1), "qr_switch": (0x874, "i", 1),
        "qr_issued": (0x878, "I", 1), "qr_limit": (0x87C, "I", 1),
        "score_blocks": (0x880, "STScoreBlock", SCORE_BLOCKS)}),
}
RECORD = LAYOUT["KuruAllLog"][0]
COPY = (RECORD + 15) // 16 * 16  # each copy zero-padded to a multiple of 16 bytes
COPIES = 3


def size_of(kind):
    return LAYOUT[kind][0] if kind in LAYOUT else struct.calcsize("<" + kind)


def locate(path):
    """The offset in a copy and the struct-module code of the number a field's path names."""
    kind, offset = "KuruAllLog", 0
    for part in path.split("."):
        m = re.fullmatch(r"(\w+)(?:\[(\d+)\])?", part)
        fields = LAYOUT[kind][1] if kind in LAYOUT else {}
        if not m or m[1] not in fields:
            raise SystemExit(f"{path}: no field {part!r} in {kind}")
        field_offset, kind, count = fields[m[1]]
        if (count > 1) != (m[2] is not None):
            raise SystemExit(f"{path}: {m[1]} " + (f"has {count} entries: give an index" if count > 1 else "takes no index"))
        index = int(m[2] or 0)
        if index >= count:
            raise SystemExit(f"{path}: {m[1]} has {count} entries")
        offset += field_offset + index * size_of(kind)
    if kind in LAYOUT:
        raise SystemExit(f"{path} is a {kind}, not a number")
    return offset, kind


def decode(data, kind="KuruAllLog", base=0):
    """The struct at `base` as a dictionary of its fields; a field of several entries a list."""
    out = {}
    for name, (offset, field_kind, count) in LAYOUT[kind][1].items():
        at = [base + offset + i * size_of(field_kind) for i in range(count)]
        if field_kind in LAYOUT:
            values = [decode(data, field_kind, a) for a in at]
        else:
            values = [struct.unpack_from("<" + field_kind, data, a)[0] for a in at]
        out[name] = values[0] if count == 1 else values
    return out


def name_units(entry):
    """A play-log entry's name up to its zero; an empty name marks an unused entry."""
    units = entry["name"]
    return units[:units.index(0)] if 0 in units else units


def used_play_log(block):
    entries = []
    for entry in block["play_log"]:
        if not name_units(entry):
            break
        entries.append(entry)
    return entries


def read(path):
    data = open(path, "rb").read()
    if len(data) != COPIES * COPY:
        raise SystemExit(f"{path}: {len(data)} bytes, not {COPIES * COPY}")
    full = decode(data)
    # The numbers of the record itself; the tables below it are given for the current block only.
    rec = {k: v for k, v in full.items() if isinstance(v, int)}
    rec["copies_equal"] = all(data[:COPY] == data[c * COPY:(c + 1) * COPY] for c in range(COPIES))
    rec["padding_zero"] = data[RECORD:COPY] == bytes(COPY - RECORD)
    # The block as the game picks it, each setting clamped to its range.
    difficulty = max(0, min(rec["difficulty"], DIFFICULTY_SETTINGS - 1))
    play_time = max(0, min(rec["play_time"], PLAY_TIME_SETTINGS - 1))
    rec["block_index"] = difficulty * PLAY_TIME_SETTINGS + play_time
    block = full["score_blocks"][rec["block_index"]]
    rec["block"] = {
        "play_log": [{"score": e["score"], "bonus_score": e["bonus_score"], "rank": e["rank"],
                      # Signed, as the title reads it.
                      "bonus_grade": e["bonus_grade"] - 0x10000 if e["bonus_grade"] >= 0x8000 else e["bonus_grade"],
                      "design_a": e["design_a"], "design_b": e["design_b"],
                      "name": "".join(chr(u) for u in name_units(e))} for e in used_play_log(block)],
        "rank_count": block["rank_count"],
        "stats": {n: {"sum": block[n]["sum"], "count": block[n]["count"], "min": block[n]["minimum"],
                      "max": block[n]["maximum"]} for n in ("score", "burnt", "bonus")},
        "rare_count": block["rare_count"],
    }
    return rec


def get(path, field):
    offset, kind = locate(field)
    return struct.unpack_from("<" + kind, open(path, "rb").read(), offset)[0]


def set_field(path, field, value):
    offset, kind = locate(field)
    data = bytearray(open(path, "rb").read())
    for c in range(COPIES):
        struct.pack_into("<" + kind, data, c * COPY + offset, value)
    open(path, "wb").write(bytes(data))


if __name__ == "__main__":
    if len(sys.argv) == 2:
        print(json.dumps(read(sys.argv[1]), ensure_ascii=False))
    elif len(sys.argv) == 4 and sys.argv[2] == "get":
        print(get(sys.argv[1], sys.argv[3]))
    elif len(sys.argv) == 5 and sys.argv[2] == "set":
        set_field(sys.argv[1], sys.argv[3], int(sys.argv[4], 0))
    else:
        raise SystemExit(__doc__)
