#!/usr/bin/env python3
"""An independent reader and writer of QWK reply files, for the end-to-end tests.

walk FILE: prints one line per message: ordinal (bytes 125-126), block count, conference
(bytes 123-124), subject and the listing's conference from the tag line ("-" when none);
exits 1 when the file does not walk (a block count that is not a number or runs past the end).
make FILE CONF...: writes a reply file with one tagged upload message per listed conference,
subject "Listing CONF".
"""
import sys


def fields(header):
    return {
        "blocks": header[116:122].decode("latin-1").strip(),
        "conf": header[123] | header[124] << 8,
        "ordinal": header[125] | header[126] << 8,
        "subject": header[71:96].decode("latin-1").rstrip(),
    }


def walk(path):
    data = open(path, "rb").read()
    pos, out = 128, []
    while pos + 128 <= len(data):
        f = fields(data[pos:pos + 128])
        if not f["blocks"].isdigit() or int(f["blocks"]) < 1:
            raise SystemExit(f"{path}: block count {f['blocks']!r} at block {pos // 128}")
        end = pos + int(f["blocks"]) * 128
        if end > len(data):
            raise SystemExit(f"{path}: message at block {pos // 128} runs past the end")
        text = data[pos + 128:end]
        first = text.split(b"\xe3", 1)[0]
        listed = first.split(b"#APC#", 1)[1].decode("latin-1").strip() if b"#APC#" in first else "-"
        out.append(f"{f['ordinal']} {f['blocks']} {f['conf']} {f['subject']} {listed}")
        pos = end
    return out


def make(path, confs):
    def field(s, n):
        return s.encode("latin-1")[:n].ljust(n, b" ")

    data = field("ZRK", 128)
    for i, conf in enumerate(confs, 1):
        lines = ["#DBMAIL#KORMAIL# Upload to KORLA Conf List Database#DBC#1.0#APC#" + conf,
                 "SHORT" + conf, "Conference " + conf, "Ann Example", "ZRK", "03-15-95", "#TEXT#",
                 "Listing of conference " + conf + ".", "#DBEND#", "Posted ZRK@555 019-3377#DBPOST#"]
        body = "".join(l + " \xe3" for l in lines).encode("latin-1")
        blocks = (len(body) + 127) // 128
        body = body.ljust(blocks * 128, b" ")
        h = b" " + field("90", 7) + b"12-20-2611:30" + field("QUENDRAVIK @ 555 014-7200", 25) + \
            field("Ann Example", 25) + field("Listing " + conf, 25) + field("", 12) + field("0", 8) + \
            field(str(blocks + 1), 6) + b"\xe1" + bytes([90, 0, i & 0xFF, i >> 8]) + b" "
        assert len(h) == 128
        data += h + body
    open(path, "wb").write(data)


if __name__ == "__main__":
    if sys.argv[1] == "walk":
        print("\n".join(walk(sys.argv[2])))
    elif sys.argv[1] == "make":
        make(sys.argv[2], sys.argv[3:])
