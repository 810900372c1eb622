#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_vcard_export (the record layout is described in vcard_export_fuzz.cpp).

    python3 fuzz/contacts/make_export_seeds.py fuzz/corpus/fuzz_vcard_export
"""
import struct
import sys
from pathlib import Path

FIELDS = ["firstName", "lastName", "companyName", "categories", "email1", "email2", "email3",
          "mobilePhone", "businessPhone", "business2Phone", "homePhone", "home2Phone",
          "companyMainPhone", "carPhone", "radioPhone", "pager", "businessFax", "homeFax",
          "assistantName", "assistantPhone", "im1", "im2", "im3", "webPage", "jobTitle", "department",
          "officeLocation", "managerName", "businessAddress", "homeAddress", "otherAddress",
          "customerId", "governmentId", "account", "spouse", "children", "notes", "namePrefix", "middleName",
          "nameSuffix", "nickname"]
BIRTHDAY, ANNIVERSARY, PICTURE, CARD_LINE = len(FIELDS), len(FIELDS) + 1, len(FIELDS) + 2, len(FIELDS) + 3


def units(text):
    """UTF-16 code units; a str may hold lone surrogates written as '\\ud800'."""
    return [ord(c) for c in text] if all(ord(c) < 0x10000 for c in text) else \
        list(struct.unpack("<%dH" % (len(text.encode("utf-16-le", "surrogatepass")) // 2),
                           text.encode("utf-16-le", "surrogatepass")))


def repeat_byte(repeat):
    """0, 1 to 30, 4096 or 65535 (enough for any value to reach its limit)."""
    if repeat <= 30:
        return 223 + repeat if repeat else 0
    assert repeat in (4096, 65535)
    return 254 if repeat == 4096 else 255


def text(field, value, repeat=0):
    u = units(value)
    assert len(u) < 256
    return bytes([FIELDS.index(field), len(u), repeat_byte(repeat)]) + struct.pack("<%dH" % len(u), *u)


def day(which, days):
    return bytes([which]) + struct.pack("<I", days)[:3]


def picture(data, repeat=0):
    return bytes([PICTURE]) + struct.pack("<H", len(data)) + bytes([repeat_byte(repeat)]) + data


def card_line(value):
    return bytes([CARD_LINE]) + struct.pack("<H", len(value)) + value


SEEDS = {
    "kept_lines": text("lastName", "Gump") + text("middleName", "Hoge") + text("namePrefix", "Pos")
    + text("nameSuffix", "Tao") + text("nickname", "Run") + card_line(b"vendor; value=\xff:x")
    + card_line(b"") + card_line(b"BEGIN:VCARD") + card_line(b"end with =") + card_line(b" leading"),
    "every_field": b"".join(text(f, f[:3].upper() + " " + f) for f in FIELDS)
    + day(BIRTHDAY, 0) + day(ANNIVERSARY, 3_000_000)
    + picture(b"\x89PNG\r\n\x1a\n" + bytes(range(40))),
    "line_breaks": text("notes", "a\r\nb\rc\nd\n\r\r\n") + text("businessAddress", "1 Main St\r\nTown")
    + text("homeAddress", "\nfirst") + text("categories", "Wo\rrk,Home\n") + text("lastName", "x\r"),
    "punctuation": text("firstName", ' "a;b,c:d\\ ') + text("companyName", "A;B") + text("department", ";")
    + text("categories", " Work , Home,,Golf ,  ") + text("notes", "\\n\\;\\,\\") + text("webPage", "http://x/a,b;c")
    + text("jobTitle", "BEGIN:VCARD") + text("spouse", "END:VCARD") + text("email1", "=0D=0A"),
    "unicode": text("lastName", "山田\U0001F600") + text("firstName", "\ud800x\udc00")
    + text("notes", "\x00\x01\x07\t\x0b\x0c\x1b\x7f\x85\u2028\u3000\ufeff") + text("im1", "\udbff"),
    "long_values": text("notes", "ab\\", repeat=65535) + text("lastName", "\U0001F600", repeat=65535)
    + text("categories", "c ,", repeat=65535) + picture(bytes(range(256)), repeat=4096),
    "telephone_schemes": text("mobilePhone", "tel:+1-555") + text("homePhone", "TEL:") + text("pager", "tel:")
    + text("business2Phone", "tel:tel:1") + text("home2Phone", "2") + text("email3", "only third"),
    "only_a_date": day(ANNIVERSARY, 0xFFFFFF),
    "nothing": text("categories", " , ,"),
}


def main():
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    for name, data in SEEDS.items():
        (folder / name).write_bytes(data)


if __name__ == "__main__":
    main()
