#!/usr/bin/env python3
"""The programs of docs/library.md, as tests/library/check builds and runs them.

Every ```cpp block starts with "// program: NAME" and is a whole program. Every
```console block holds runs: a line "$ NAME ARGS..." and the output expected
from it, line for line, up to the next "$" line.

  docs_programs.py extract DOC OUT   writes OUT/NAME.cpp and OUT/CMakeLists.txt
  docs_programs.py run DOC BIN FIXTURE WORK [wine]
                                     runs each command in WORK with FIXTURE
                                     copied to WORK/selection.txt first; one line
                                     per run ("ok ..." or "FAILED ..." and a diff);
                                     with "wine", BIN holds the Windows builds
                                     and each runs under Wine
"""
import difflib
import os
import re
import shutil
import subprocess
import sys

FENCE = re.compile(r"^```(\w+)\n(.*?)^```$", re.S | re.M)


def blocks(doc, kind):
    text = open(doc, encoding="utf-8").read()
    return [body for lang, body in FENCE.findall(text) if lang == kind]


def programs(doc):
    out = {}
    for body in blocks(doc, "cpp"):
        m = re.match(r"// program: (\w+)\n", body)
        if not m:
            sys.exit("a cpp block of %s does not start with '// program: NAME'" % doc)
        if m.group(1) in out:
            sys.exit("two programs named %s" % m.group(1))
        out[m.group(1)] = body
    return out


def runs(doc):
    out = []
    for body in blocks(doc, "console"):
        for part in re.split(r"^\$ ", body, flags=re.M)[1:]:
            command, _, expected = part.partition("\n")
            out.append((command.split(), expected.splitlines()))
    return out


def extract(doc, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    names = programs(doc)
    for name, body in names.items():
        with open(os.path.join(out_dir, name + ".cpp"), "w", encoding="utf-8") as f:
            f.write(body)
    with open(os.path.join(out_dir, "CMakeLists.txt"), "w") as f:
        f.write("cmake_minimum_required(VERSION 3.25)\nproject(docs_programs LANGUAGES CXX)\n")
        f.write("find_package(tx58 1.2 CONFIG REQUIRED)\n")
        for name in sorted(names):
            f.write("add_executable(%s %s.cpp)\n" % (name, name))
            f.write("target_link_libraries(%s PRIVATE tx58::exchange)\n" % name)
            f.write("target_compile_options(%s PRIVATE -Wall -Wextra -Werror)\n" % name)
    print("%d programs" % len(names))


def run(doc, bin_dir, fixture, work, wine=None):
    names = programs(doc)
    failed = 0
    all_runs = runs(doc)
    ran = set()
    for command, expected in all_runs:
        name, args = command[0], command[1:]
        ran.add(name)
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
        shutil.copyfile(fixture, os.path.join(work, "selection.txt"))
        if name not in names:
            print("FAILED %s: no program of that name" % name)
            failed += 1
            continue
        program = os.path.join(bin_dir, name)
        command_line = ["wine", program + ".exe"] if wine else [program]
        p = subprocess.run(command_line + args, cwd=work, capture_output=True, timeout=120)
        got = p.stdout.decode("utf-8", "replace").splitlines()
        if p.returncode != 0 or got != expected:
            failed += 1
            print("FAILED %s (exit %d)" % (" ".join(command), p.returncode))
            for line in difflib.unified_diff(expected, got, "docs", "run", lineterm=""):
                print("  " + line)
        else:
            print("ok %s" % " ".join(command))
    for name in sorted(set(names) - ran):
        print("FAILED %s: no console block runs it" % name)
        failed += 1
    return failed == 0


if __name__ == "__main__":
    if sys.argv[1:2] == ["extract"] and len(sys.argv) == 4:
        extract(sys.argv[2], sys.argv[3])
    elif sys.argv[1:2] == ["run"] and len(sys.argv) == 6:
        sys.exit(0 if run(*sys.argv[2:]) else 1)
    elif sys.argv[1:2] == ["run"] and len(sys.argv) == 7 and sys.argv[6] == "wine":
        sys.exit(0 if run(*sys.argv[2:6], wine=True) else 1)
    else:
        sys.exit(__doc__)
