#!/usr/bin/env python3
"""Runs clang-tidy over the host's code one build target at a time.

Each source file alone took clang-tidy 6-16 s, nearly all of it spent matching the checks against
the same large headers (the JSON library, GTK and WebKit, GoogleTest) again and again. Here the
sources of each target (the files that share one set of compiler flags) are read together, in one
translation unit that includes them all, as a unity build would; the headers are then read and
checked once per target. So, as in a unity build, names at file scope (anonymous namespaces,
statics) must be unique within a target; a clash shows up as a `clang-diagnostic-error`.

Usage: clang-tidy-targets.py BUILD_DIR [PATH_REGEX]
Exit status 1 when clang-tidy finds anything (every finding is an error in .clang-tidy).
"""

import json
import os
import re
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

# Lines of clang-tidy's output that are not findings.
NOISE = re.compile(
    r"^(\d+ warnings? (and \d+ errors? )?generated\.|Suppressed .*|Use -header-filter.*|"
    r"\d+ warnings? treated as errors?)$"
)


def compiler_args(entry: dict) -> list[str]:
    """The entry's flags without the compiler, the output, the source file and optimisation."""
    words = entry.get("arguments") or shlex.split(entry["command"])
    kept, skip = [], False
    for word in words[1:]:
        if skip:
            skip = False
        elif word in ("-o", "-c"):
            skip = True
        elif word == entry["file"] or word.startswith("-O") or word == "-Werror":
            continue
        else:
            kept.append(word)
    return kept


def main() -> int:
    build_dir = Path(sys.argv[1]).resolve()
    wanted = re.compile(sys.argv[2] if len(sys.argv) > 2 else r"host/(core|gtk|tests|tools)/")
    root = Path(__file__).resolve().parent.parent
    entries = json.loads((build_dir / "compile_commands.json").read_text())

    targets: dict[tuple[str, ...], list[str]] = {}
    for entry in entries:
        source = str(Path(entry["directory"], entry["file"]).resolve())
        if not wanted.search(os.path.relpath(source, root)):
            continue
        targets.setdefault(tuple(compiler_args(entry)), []).append(source)

    units_dir = build_dir / "clang-tidy-units"
    units_dir.mkdir(exist_ok=True)
    jobs = []
    for number, (args, sources) in enumerate(sorted(targets.items(), key=lambda t: t[1])):
        unit = units_dir / f"unit-{number}.cpp"
        unit.write_text("".join(f'#include "{source}"\n' for source in sorted(set(sources))))
        jobs.append((unit, list(args)))

    def tidy(job: tuple[Path, list[str]]) -> tuple[int, str]:
        unit, args = job
        command = [
            "clang-tidy",
            f"--config-file={root / '.clang-tidy'}",
            # The unit itself includes .cpp files on purpose.
            "--checks=-bugprone-suspicious-include",
            "--quiet",
            str(unit),
            "--",
            *args,
            "-Wno-unknown-warning-option",
        ]
        done = subprocess.run(command, capture_output=True, text=True, check=False)
        return done.returncode, done.stdout + done.stderr

    failed = False
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for (unit, _), (status, output) in zip(jobs, pool.map(tidy, jobs)):
            findings = [line for line in output.splitlines() if not NOISE.match(line.strip())]
            if findings:
                print("\n".join(findings))
            if status != 0:
                failed = True
                print(f"clang-tidy failed on {unit.read_text().count(chr(10))} files of one target")
    print(f"clang-tidy: {len(jobs)} targets, {sum(len(set(s)) for s in targets.values())} files")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
