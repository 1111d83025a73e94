#!/usr/bin/env python3
"""Checks that every zipmesh example is compiled by the test program.

The examples are the opening example of each public header (the first run of
"//   " lines of its leading comment) and the C++ blocks of docs/zipmesh.md. Each code
line of each example, its comment and final semicolon dropped, must appear in
zipmesh/tests/DocExamplesTest.cpp (whitespace ignored), where it is compiled and its
result checked. Usage: check_examples.py SOURCE_ROOT
"""
import pathlib
import re
import sys


def code_of(line):
    """The line without its // comment and whitespace, and without a final ';'."""
    code = re.sub(r"\s+", "", line.split("//", 1)[0])
    return code[:-1] if code.endswith(";") else code


def header_example(path):
    lines = []
    for line in path.read_text().splitlines():
        if not line.startswith("//"):
            break
        if line.startswith("//   "):
            lines.append(line[len("//   "):])
        elif lines:
            break
    return lines


def page_examples(path):
    blocks, current = [], None
    for line in path.read_text().splitlines():
        if current is None and line.strip() == "```cpp":
            current = []
        elif current is not None and line.strip() == "```":
            blocks.append(current)
            current = None
        elif current is not None:
            current.append(line)
    return blocks


def main(root):
    root = pathlib.Path(root)
    tests = root / "zipmesh/tests/DocExamplesTest.cpp"
    compiled = "".join(code_of(line) + ";" for line in tests.read_text().splitlines())
    compiled = compiled.replace(";", "")
    examples = []
    include = root / "zipmesh/include/Data"
    for header in sorted(list(include.glob("*.hpp")) + list(include.glob("Zipmesh/*.hpp"))):
        examples.append((header.relative_to(root), header_example(header)))
    for block in page_examples(root / "docs/zipmesh.md"):
        examples.append(("docs/zipmesh.md", block))
    missing = []
    for where, lines in examples:
        for line in lines:
            code = code_of(line).replace(";", "")
            if code and code not in compiled:
                missing.append(f"{where}: {line.strip()}")
    for m in missing:
        print("not compiled by DocExamplesTest.cpp:", m)
    print(f"{len(examples)} examples, {len(missing)} lines missing")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
