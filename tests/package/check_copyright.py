"""Checks the package's copyright file: it must parse as the machine-readable format 1.0,
every licence it names must have its text, and each upstream source compiled in must
be covered by a paragraph of its own that carries the upstream's copyright notice and
licence text.

usage: check_copyright.py COPYRIGHT THIRD_PARTY_SRC
"""
import re
import sys

from debian.copyright import Copyright, Error

# QScintilla and QCustomPlot, which the program links, are under the GPL version 3.
OUR_LICENCE = "GPL-3.0-or-later"

# upstream folder under third_party/src, its licence file
UPSTREAMS = [("lua-5.1.5", "COPYRIGHT"), ("luasocket-3.1.0", "LICENSE")]


def words(text):
    return " ".join(text.replace("\n.\n", "\n").split())


def main(copyright_path, third_party):
    failures = []
    try:
        with open(copyright_path, encoding="utf-8") as f:
            document = Copyright(f, strict=True)
    except Error as error:
        print(f"FAIL: copyright: not in the machine-readable format: {error}", file=sys.stderr)
        return 1
    if not document.header.current_format():
        failures.append(f"Format is {document.header.format!r}, not the URL of format 1.0")
    texts = {p.license.synopsis: p.license.text for p in document.all_license_paragraphs()}
    for paragraph in document.all_files_paragraphs():
        licence = paragraph.license
        if not licence.text and not texts.get(licence.synopsis):
            failures.append(f"{paragraph.files}: the text of licence {licence.synopsis!r} is missing")
    ours = document.find_files_paragraph("src/app/main.cpp")
    if ours is None:
        failures.append("no paragraph covers our own sources")
    elif ours.license.synopsis != OUR_LICENCE:
        failures.append(f"our own sources are under {ours.license.synopsis!r}, not {OUR_LICENCE}")
    for folder, licence_file in UPSTREAMS:
        with open(f"{third_party}/{folder}/{licence_file}", encoding="utf-8") as f:
            upstream = f.read()
        paragraph = document.find_files_paragraph(f"third_party/src/{folder}/src/x.c")
        if paragraph is None or paragraph is ours:
            failures.append(f"{folder}: no paragraph of its own")
            continue
        notice = re.search(r"Copyright \(C\) (.+)", upstream).group(1).strip()
        if words(notice).rstrip(".") not in words(paragraph.copyright):
            failures.append(f"{folder}: copyright {paragraph.copyright!r} lacks {notice!r}")
        text = paragraph.license.text or texts.get(paragraph.license.synopsis, "")
        if not text or words(text) not in words(upstream):
            failures.append(f"{folder}: licence {paragraph.license.synopsis!r} is not the text of {licence_file}")
    for failure in failures:
        print(f"FAIL: copyright: {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
