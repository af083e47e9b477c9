#!/usr/bin/env python3
"""Writes the plain charstrings (lenIV bytes removed) of the fixture fonts'
glyphs and subroutines into tools/fuzz/seeds/charstring, one file each, as
the seeds of fuzz_charstring. Run from anywhere; the folder is made anew."""
import pathlib
import re

top = pathlib.Path(__file__).resolve().parents[2]
out = top / "tools" / "fuzz" / "seeds" / "charstring"


def decrypt(data, key):
    plain = bytearray()
    for c in data:
        plain.append(c ^ (key >> 8))
        key = ((c + key) * 52845 + 22719) & 0xFFFF
    return bytes(plain)


def segments(pfb):
    pos, parts = 0, []
    while pos + 6 <= len(pfb) and pfb[pos] == 0x80 and pfb[pos + 1] in (1, 2):
        n = int.from_bytes(pfb[pos + 2:pos + 6], "little")
        parts.append((pfb[pos + 1], pfb[pos + 6:pos + 6 + n]))
        pos += 6 + n
    return parts


def programs(text, leniv):
    entry = re.compile(rb"(?:/(\S+)|dup (\d+)) (\d+) (?:RD|-\|) ")
    pos = 0
    while True:
        m = entry.search(text, pos)
        if not m:
            return
        start = m.end()
        length = int(m.group(3))
        name = (m.group(1) or b"subr" + m.group(2)).decode("latin-1")
        yield name, decrypt(text[start:start + length], 4330)[leniv:]
        pos = start + length


seen = set()  # one file for each program, whatever font has it
for old in out.glob("*"):
    old.unlink()
for pfb in sorted((top / "tests" / "fixtures" / "type1").glob("*.pfb")):
    binary = b"".join(data for kind, data in segments(pfb.read_bytes()) if kind == 2)
    text = decrypt(binary, 55665)[4:]
    m = re.search(rb"/lenIV (-?\d+)", text)
    leniv = int(m.group(1)) if m else 4
    if leniv < 0:
        continue  # unencrypted charstrings: the same bytes as the others
    for name, plain in programs(text, leniv):
        if plain in seen or not plain:
            continue
        seen.add(plain)
        safe = re.sub(r"[^A-Za-z0-9_.-]", "_", name)
        (out / f"{pfb.stem}-{safe}").write_bytes(plain)
