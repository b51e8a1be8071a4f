#!/usr/bin/env python3
"""Runs clang-tidy on the project's sources that need it, with a cache.

Usage: tools/clang_tidy_files.py BUILD_DIR [--all] [--jobs N] [SOURCE...]

A source is checked again only when one of its own inputs changed. Its key
holds the source and every project file it includes (their contents, as the
compiler's dependency file of the last build lists them), the system headers
it includes (path, size and time), its compile command, .clang-tidy and the
clang-tidy version. Paths in the key are relative to the source tree and the
build folder, so that another clone of the project finds the same entries.
The keys of clean files are kept in $XDG_CACHE_HOME/zembrik-transfer/clang-tidy
(~/.cache unless set).

Without --all, only the sources changed since the branch left the main line
(git merge-base with origin/main or main), changed in the work tree, or not
yet committed are candidates, with every source that includes a changed
header; with --all (CI), every source is; SOURCE... names the candidates.
"""

import concurrent.futures
import hashlib
import json
import os
import pathlib
import shlex
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
CACHE_DAYS = 30


def git(*arguments):
    result = subprocess.run(["git", *arguments], cwd=ROOT, capture_output=True, text=True)
    return result.stdout.split("\n") if result.returncode == 0 else None


def tracked_sources():
    return [name for name in git("ls-files", "*.cpp") if name]


def changed_files():
    """Project files changed since the merge base, or None if none is known."""
    for main_line in ("origin/main", "main"):
        base = git("merge-base", "HEAD", main_line)
        if base and base[0]:
            break
    else:
        return None
    committed = git("diff", "--name-only", base[0]) or []
    untracked = git("ls-files", "--others", "--exclude-standard") or []
    return {name for name in committed + untracked if name}


def compile_commands(build_dir):
    """The compile command of each tracked source, by its path in the tree."""
    with open(build_dir / "compile_commands.json", encoding="utf-8") as file:
        entries = json.load(file)
    by_source = {}
    for entry in entries:
        source = pathlib.Path(entry["file"]).resolve()
        if source.is_relative_to(ROOT) and not source.is_relative_to(build_dir):
            by_source[str(source.relative_to(ROOT))] = entry
    return by_source


def without_precompiled_headers(arguments):
    """The arguments without gcc's precompiled headers, which clang cannot read:
    clang-tidy then reads each source with only what it includes itself."""
    kept, index = [], 0
    while index < len(arguments):
        if arguments[index] == "-include" and arguments[index + 1 : index + 2] and \
                arguments[index + 1].endswith("cmake_pch.hxx"):
            index += 2
            continue
        if arguments[index] != "-Winvalid-pch":
            kept.append(arguments[index])
        index += 1
    return kept


def dependencies(entry, arguments):
    """The files the last build read for this source, from its dependency file."""
    directory = pathlib.Path(entry["directory"])
    output = arguments[arguments.index("-o") + 1] if "-o" in arguments else None
    if output is None:
        return None
    depfile = directory / (output + ".d")
    if not depfile.exists():
        return None
    text = depfile.read_text(encoding="utf-8", errors="surrogateescape")
    text = text.replace("\\\n", " ")
    names = []
    for line in text.split("\n"):
        if ":" not in line:
            continue
        names += line.split(":", 1)[1].replace("\\ ", "\0").split()
    # The precompiled headers are not read by clang-tidy (see below).
    return [directory / name.replace("\0", " ") for name in names if "cmake_pch.hxx" not in name]


class KeyMaker:
    def __init__(self, build_dir):
        self.build_dir = build_dir
        version = subprocess.run(["clang-tidy", "--version"], capture_output=True, text=True).stdout
        settings = (ROOT / ".clang-tidy").read_bytes()
        self.shared = hashlib.sha256(version.encode() + b"\0" + settings).hexdigest()
        self.file_hashes = {}

    def relative(self, path):
        """A path as the key holds it: relative to the build folder or the tree."""
        path = pathlib.Path(os.path.normpath(path))
        if path.is_relative_to(self.build_dir):
            return "BUILD/" + str(path.relative_to(self.build_dir)), True
        if path.is_relative_to(ROOT):
            return "SOURCE/" + str(path.relative_to(ROOT)), True
        return str(path), False

    def file_part(self, path):
        name, own = self.relative(path)
        if name not in self.file_hashes:
            try:
                if own:
                    digest = hashlib.sha256(pathlib.Path(path).read_bytes()).hexdigest()
                else:
                    status = os.stat(path)
                    digest = f"{status.st_size}:{status.st_mtime_ns}"
            except OSError:
                digest = "missing"
            self.file_hashes[name] = f"{name} {digest}"
        return self.file_hashes[name]

    def command_part(self, arguments):
        words = []
        for argument in arguments:
            for base, label in ((str(self.build_dir), "BUILD"), (str(ROOT), "SOURCE")):
                argument = argument.replace(base, label)
            words.append(argument)
        return " ".join(words)

    def key(self, source, entry, arguments):
        """The source's key, or None where no dependency file says what it reads."""
        inputs = dependencies(entry, arguments)
        if inputs is None:
            return None
        parts = [self.shared, self.command_part(arguments), self.file_part(ROOT / source)]
        parts += sorted(self.file_part(path) for path in inputs)
        return hashlib.sha256("\n".join(parts).encode("utf-8", "surrogateescape")).hexdigest()


def including_changed(commands, changed, keys):
    """The sources that read a changed project file (its dependency file says so)."""
    wanted = set()
    for source, entry in commands.items():
        inputs = dependencies(entry, arguments_of(entry))
        if inputs is None:
            wanted.add(source)
            continue
        for path in inputs:
            name, own = keys.relative(path)
            if own and name.startswith("SOURCE/") and name[len("SOURCE/"):] in changed:
                wanted.add(source)
                break
    return wanted


def arguments_of(entry):
    return entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])


def write_database(build_dir, commands):
    """A compile_commands.json without the precompiled headers, for clang-tidy."""
    folder = build_dir / "clang-tidy"
    folder.mkdir(exist_ok=True)
    entries = [
        {"directory": entry["directory"], "file": entry["file"],
         "arguments": without_precompiled_headers(arguments_of(entry))}
        for entry in commands.values()
    ]
    with open(folder / "compile_commands.json", "w", encoding="utf-8") as file:
        json.dump(entries, file, indent=1)
    return folder


def cache_folder():
    base = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    folder = pathlib.Path(base) / "zembrik-transfer" / "clang-tidy"
    folder.mkdir(parents=True, exist_ok=True)
    return folder


def forget_old_entries(cache):
    limit = time.time() - CACHE_DAYS * 86400
    for entry in cache.iterdir():
        if entry.stat().st_mtime < limit:
            entry.unlink(missing_ok=True)


def candidates(commands, check_all, keys, named):
    sources = [name for name in tracked_sources() if name in commands]
    if named:
        return [name for name in named if name in commands], "the named sources"
    if check_all:
        return sources, "every source"
    changed = changed_files()
    if changed is None:
        return sources, "every source (no main line to compare with)"
    wanted = {name for name in sources if name in changed}
    wanted |= including_changed({name: commands[name] for name in sources}, changed, keys)
    return [name for name in sources if name in wanted], "the sources changed on this branch and those that include a changed file"


def check(source, database):
    started = time.monotonic()
    result = subprocess.run(["clang-tidy", "-p", str(database), "--quiet", source],
                            cwd=ROOT, capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr, time.monotonic() - started


def main():
    arguments = sys.argv[1:]
    check_all = "--all" in arguments
    jobs = int(arguments[arguments.index("--jobs") + 1]) if "--jobs" in arguments else 2
    build_dir = pathlib.Path(arguments[0]).resolve()
    named = [name for name in arguments[1:] if not name.startswith("--") and not name.isdigit()]
    commands = compile_commands(build_dir)
    database = write_database(build_dir, commands)
    keys = KeyMaker(build_dir)
    cache = cache_folder()
    forget_old_entries(cache)
    chosen, what = candidates(commands, check_all, keys, named)
    pending = []
    for source in chosen:
        key = keys.key(source, commands[source], without_precompiled_headers(arguments_of(commands[source])))
        if key is not None and (cache / key).exists():
            (cache / key).touch()
        else:
            pending.append((source, key))
    print(f"clang-tidy: {what}: {len(chosen)} files, {len(pending)} to check "
          f"({len(chosen) - len(pending)} unchanged since checked clean)", flush=True)
    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        runs = {pool.submit(check, source, database): (source, key) for source, key in pending}
        for run in concurrent.futures.as_completed(runs):
            source, key = runs[run]
            status, output, seconds = run.result()
            print(f"  {source}: {'clean' if status == 0 else 'FINDINGS'} ({seconds:.0f} s)", flush=True)
            if status == 0:
                if key is not None:
                    (cache / key).touch()
            else:
                failed.append(source)
                print(output, end="", flush=True)
    if failed:
        print(f"clang-tidy: findings in {len(failed)} files: {' '.join(sorted(failed))}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
