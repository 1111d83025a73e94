#!/usr/bin/env python3
"""Checks the shape of one built library of the suite.

usage: check_library.py LIB.so NEEDED...

- its SONAME is its own file name;
- its RUNPATH is $ORIGIN;
- its NEEDED entries from this suite and GMP are exactly the given names
  (system and sanitizer runtimes are not counted);
- loading it runs no initialiser of ours: no translation unit of the library has
  a static-initialisation function.
"""
import re
import subprocess
import sys


def run(*cmd):
    return subprocess.run(cmd, check=True, capture_output=True, text=True).stdout


def main():
    lib, expected = sys.argv[1], sorted(sys.argv[2:])
    name = lib.rsplit("/", 1)[-1]
    dynamic = run("readelf", "-d", "-W", lib)
    field = lambda tag: re.findall(r"\(" + tag + r"\)\s+.*?\[(.*?)\]", dynamic)
    problems = []
    if field("SONAME") != [name]:
        problems.append(f"SONAME is {field('SONAME')}, expected [{name}]")
    if field("RUNPATH") != ["$ORIGIN"]:
        problems.append(f"RUNPATH is {field('RUNPATH')}, expected ['$ORIGIN']")
    # Debian libraries a library uses privately (utf8proc) count as system libraries.
    ours = sorted(n for n in field("NEEDED") if n.startswith("libgmp") or
                  not re.match(r"(lib(c|m|gcc_s|stdc\+\+|asan|ubsan|pthread|dl|rt|utf8proc)|ld-linux(-x86-64)?)\.so", n))
    if ours != expected:
        problems.append(f"NEEDED (suite and GMP) is {ours}, expected {expected}")
    # g++ and clang++ name a translation unit's static initialiser _GLOBAL__sub_I_...
    inits = [l for l in run("nm", lib).splitlines() if "_GLOBAL__sub_I_" in l]
    if inits:
        problems.append("static initialisers: " + ", ".join(l.split()[-1] for l in inits))
    for p in problems:
        print(f"{name}: {p}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
