#!/usr/bin/env python3
"""Writes resources/embedded/DefaultClassifications.oza from the two tables
beside this script.

The output is a book-format XML document: CP932, CR LF line ends, two-space
indentation, every text as Base64 of its CP932 bytes, attributes in the order
the program itself writes them, so that loading the tree and saving it again
gives the same bytes.

    python3 tools/make_default_classifications.py [output]
"""

import base64
import pathlib
import sys
import unicodedata

HERE = pathlib.Path(__file__).resolve().parent
DEFAULT_OUTPUT = HERE.parent / "resources" / "embedded" / "DefaultClassifications.oza"


def read_table(path, columns):
    rows = []
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if not line or line.startswith("#"):
            continue
        fields = line.split("\t")
        if len(fields) != columns:
            sys.exit(f"{path.name}:{number}: {len(fields)} columns, expected {columns}")
        if fields[0] == "id":
            continue
        rows.append((number, fields))
    return rows


def text(value):
    return base64.b64encode(value.encode("cp932")).decode("ascii")


def boolean(flag):
    return "TRUE" if flag == "1" else "FALSE"


def colour(value):
    # "#RRGGBB" to the stored 0x00BBGGRR.
    red, green, blue = (int(value[i:i + 2], 16) for i in (1, 3, 5))
    return red | (green << 8) | (blue << 16)


def normalised(keyword):
    # Close enough to the program's keyword normalisation to catch a keyword
    # entered twice; the tests check with the program's own.
    hiragana = "".join(chr(ord(c) - 0x60) if "\u30a1" <= c <= "\u30f6" else c for c in keyword)
    return unicodedata.normalize("NFKC", hiragana).strip().lower()


def element(level, name, attrs):
    body = "".join(f' {key}="{value}"' for key, value in attrs)
    return "  " * level + f"<{name}{body} />"


def main():
    output = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else DEFAULT_OUTPUT
    categories = read_table(HERE / "default_categories.tsv", 3)
    classifications = read_table(HERE / "default_classifications.tsv", 9)

    category_ids = {fields[0] for _, fields in categories}
    seen_ids = set()
    seen_keywords = {}
    lines = ['<?xml version="1.0" ?>', "<DefaultClassifications>", "  <Categories>"]
    for _, (cat_id, name, comment) in categories:
        lines.append(element(2, "Catogory", [("CatID", cat_id), ("CatName", text(name)),
                                             ("CatComment", text(comment))]))
    lines += ["  </Categories>", "  <Classifications>"]
    for number, fields in classifications:
        node_id, parent, name, enabled, analysed, income, category, rgb, keywords = fields
        where = f"default_classifications.tsv:{number}"
        if node_id in seen_ids:
            sys.exit(f"{where}: ID {node_id} used twice")
        if parent != "-1" and parent not in seen_ids:
            sys.exit(f"{where}: parent {parent} must come before its children")
        if category and category not in category_ids:
            sys.exit(f"{where}: unknown category {category}")
        seen_ids.add(node_id)
        words = [w for w in keywords.split("|") if w]
        for word in words:
            key = normalised(word)
            if key in seen_keywords:
                sys.exit(f"{where}: keyword {word} already on ID {seen_keywords[key]}")
            seen_keywords[key] = node_id
        attrs = [("ID", node_id), ("Enabled", boolean(enabled)), ("Color", str(colour(rgb))),
                 ("AnalysisTarget", boolean(analysed)), ("IsIncome", boolean(income))]
        if category:
            attrs.append(("CategoryID", category))
        attrs += [("ParentID", parent), ("Name", text(name)),
                  ("keywords", text("".join(w + "\r\n" for w in words)))]
        lines.append(element(2, "Classification", attrs))
    lines += ["  </Classifications>", "</DefaultClassifications>"]

    output.write_bytes("".join(line + "\r\n" for line in lines).encode("ascii"))
    print(f"{output}: {len(categories)} categories, {len(classifications)} classifications")


if __name__ == "__main__":
    main()
