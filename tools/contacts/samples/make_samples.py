#!/usr/bin/env python3
"""Writes sample_contacts.vcf: about forty made-up contacts for a new device.

English and Japanese names, companies, categories (some "Favorites"), several numbers, e-mails,
addresses, dates, and a few small pictures drawn here as PNG files. Run it from anywhere; the output
lands beside this script. The contacts and pictures are our own; any likeness is chance.
"""
import base64
import os
import random
import struct
import zlib

random.seed(20061)  # fixed, so the file only changes when this script does


def png(width, height, pixel):
    """A truecolour PNG whose pixel(x, y) gives (r, g, b)."""
    rows = b"".join(b"\x00" + bytes(c for x in range(width) for c in pixel(x, y)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def face(colour):
    """A round face on a plain background, 48 x 48."""
    def pixel(x, y):
        dx, dy = x - 24, y - 24
        if dx * dx + dy * dy < 18 * 18:
            if (abs(dx + 7) < 3 or abs(dx - 7) < 3) and abs(dy + 5) < 3:
                return (30, 30, 30)
            if dy > 6 and dy < 10 and abs(dx) < 8:
                return (160, 40, 40)
            return colour
        return (235, 240, 250)
    return png(48, 48, pixel)


def stripes(a, b):
    return png(40, 30, lambda x, y: a if (x // 5 + y // 5) % 2 == 0 else b)


def escape(text):
    return text.replace("\\", "\\\\").replace(",", "\\,").replace(";", "\\;").replace("\n", "\\n")


def fold(line):
    data = line.encode("utf-8")
    out, start, first = [], 0, True
    while len(data) - start > (75 if first else 74):
        end = start + (75 if first else 74)
        while (data[end] & 0xC0) == 0x80:
            end -= 1
        out.append((b"" if first else b" ") + data[start:end])
        start, first = end, False
    out.append((b"" if first else b" ") + data[start:])
    return b"\r\n".join(out) + b"\r\n"


ENGLISH = [("Alice", "Anderson"), ("Brian", "Baker"), ("Carol", "Chen"), ("David", "Dunn"), ("Emma", "Evans"),
           ("Frank", "Foster"), ("Grace", "Garcia"), ("Henry", "Hughes"), ("Isla", "Irwin"), ("Jack", "Jones"),
           ("Kate", "Keller"), ("Liam", "Lewis"), ("Mia", "Morgan"), ("Noah", "Nolan"), ("Olivia", "Owens"),
           ("Paul", "Parker"), ("Quinn", "Quarles"), ("Ruby", "Reed"), ("Sam", "Stone"), ("Tara", "Turner"),
           ("Uma", "Underwood"), ("Victor", "Vance"), ("Wendy", "Walsh"), ("Yusuf", "Young"), ("Zoe", "Zimmer")]
JAPANESE = [("太郎", "山田"), ("花子", "佐藤"), ("健", "鈴木"), ("さくら", "高橋"), ("翔太", "田中"),
            ("ゆき", "伊藤"), ("大輔", "渡辺"), ("美咲", "中村"), ("ケンジ", "小林"), ("あおい", "加藤"),
            ("直樹", "吉田"), ("ミホ", "山本")]
COMPANIES = ["Northwind Traders", "Blue Harbor Ltd", "Maple & Pine", "Orbit Labs", "株式会社さくら電機",
             "東京ソフト有限会社", "Riverside Clinic", ""]
CATEGORIES = ["Business", "Personal", "Family", "Golf", "Holiday Cards", "仕事"]
STREETS = ["12 Harbour Road", "450 Elm Street\nSuite 3", "7 Market Lane", "1-2-3 Shibuya", "88 Kings Way"]
CITIES = [("Springfield", "IL", "62701", "USA"), ("Leeds", "", "LS1 4AP", "United Kingdom"),
          ("渋谷区", "東京都", "150-0002", "日本"), ("Toronto", "ON", "M5V 2T6", "Canada")]
PICTURES = [face((250, 210, 160)), face((200, 160, 120)), stripes((40, 90, 200), (250, 250, 250)),
            face((240, 200, 200)), stripes((200, 60, 60), (255, 220, 80))]


def phone(prefix):
    return f"{prefix}-{random.randint(1000, 9999)}-{random.randint(1000, 9999)}"


def card(index, first, last, japanese):
    lines = ["BEGIN:VCARD", "VERSION:3.0", f"N:{escape(last)};{escape(first)};;;",
             f"FN:{escape(last + ' ' + first if japanese else first + ' ' + last)}"]
    company = random.choice(COMPANIES)
    if company:
        lines.append(f"ORG:{escape(company)};{escape(random.choice(['Sales', 'Research', '営業部', '']))}".rstrip(";"))
        lines.append(f"TITLE:{escape(random.choice(['Manager', 'Engineer', '課長', 'Designer']))}")
    chosen = random.sample(CATEGORIES, random.randint(0, 2))
    if index % 4 == 0:
        chosen.insert(0, "Favorites")
    if chosen:
        lines.append("CATEGORIES:" + ",".join(escape(c) for c in chosen))
    mail = f"{first.lower()}.{last.lower()}@example.com" if not japanese else f"user{index}@example.jp"
    lines.append(f"EMAIL;TYPE=INTERNET:{mail}")
    if index % 3 == 0:
        lines.append(f"EMAIL;TYPE=INTERNET,HOME:{'home' + str(index)}@example.net")
    lines.append(f"TEL;TYPE=CELL:{phone('090' if japanese else '+1 555')}")
    if index % 2 == 0:
        lines.append(f"TEL;TYPE=WORK,VOICE:{phone('03' if japanese else '+1 555')}")
    if index % 5 == 0:
        lines.append(f"TEL;TYPE=HOME:{phone('03' if japanese else '+44 113')}")
        lines.append(f"TEL;TYPE=WORK,FAX:{phone('03' if japanese else '+1 555')}")
    if index % 7 == 0:
        lines.append(f"TEL;TYPE=X-ASSISTANT:{phone('+1 555')}")
        lines.append("X-ASSISTANT:Pat Miller")
    if index % 3 == 1:
        street = random.choice(STREETS)
        city, region, code, country = random.choice(CITIES)
        kind = random.choice(["WORK", "HOME"])
        lines.append(f"ADR;TYPE={kind}:;;{escape(street)};{escape(city)};{escape(region)};{escape(code)};{escape(country)}")
    if index % 4 == 1:
        lines.append(f"BDAY:{random.randint(1950, 2000)}-{random.randint(1, 12):02d}-{random.randint(1, 28):02d}")
    if index % 6 == 2:
        lines.append(f"URL:https://example.org/~{index}")
        lines.append(f"X-JABBER:{first.lower()}{index}@chat.example.org")
    if index % 9 == 4:
        lines.append(f"NOTE:{escape('Met at the spring fair.' + chr(10) + 'Prefers e-mail.')}")
    if index % 8 == 3:
        lines.append("PHOTO;ENCODING=b;TYPE=PNG:" + base64.b64encode(PICTURES[(index // 8) % len(PICTURES)]).decode())
    lines.append("END:VCARD")
    return b"".join(fold(line) for line in lines)


def main():
    people = [(f, l, False) for f, l in ENGLISH] + [(f, l, True) for f, l in JAPANESE]
    out = b"".join(card(i, f, l, j) for i, (f, l, j) in enumerate(people))
    # Two companies without a person name.
    out += b"".join(fold(line) for line in ["BEGIN:VCARD", "VERSION:3.0", "N:;;;;", "FN:Acme Taxi",
                                             "ORG:Acme Taxi", "TEL;TYPE=WORK:+1 555-0100", "CATEGORIES:Business",
                                             "END:VCARD"])
    out += b"".join(fold(line) for line in ["BEGIN:VCARD", "VERSION:3.0", "N:;;;;", "FN:さくら病院",
                                             "ORG:さくら病院", "TEL;TYPE=WORK:03-0000-1111", "END:VCARD"])
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "sample_contacts.vcf"), "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
