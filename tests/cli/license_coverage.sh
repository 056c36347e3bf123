#!/usr/bin/env bash
# Every shared library the program and its window module load, and the two it loads on
# first use (libcurl, libcrypto), comes from a package that has an entry in the
# compiled-in licence list.
# license_coverage.sh <program> <window module> <licenses.json>
set -euo pipefail
/usr/bin/python3 - "$@" <<'PY'
import json, os, re, subprocess, sys

program, module, listed = sys.argv[1:4]
names = {e["name"] for e in json.load(open(listed, encoding="utf-8"))["entries"]}

def query(*args):
    return subprocess.run(["dpkg-query", *args], capture_output=True, text=True).stdout.strip()

def variants(path):
    return [path, path[len("/usr"):] if path.startswith("/usr/lib/") else "/usr" + path]

def sources_of(paths):
    """Each path's source package, or None; one query for all (merged /usr or not)."""
    asked = sorted({v for p in paths for v in variants(p)})
    out = subprocess.run(["dpkg-query", "-S", *asked], capture_output=True, text=True).stdout
    owner = {}
    for line in out.splitlines():
        pkg, _, path = line.partition(": ")
        owner.setdefault(path.strip(), pkg.split(":")[0].split(",")[0].strip())
    source = {}
    for pkg in set(owner.values()):
        source[pkg] = query("-W", "-f", "${source:Package}", pkg)
    found = {}
    for p in paths:
        pkg = next((owner[v] for v in variants(p) if v in owner), None)
        found[p] = source.get(pkg) if pkg else None
    return found

def loaded(binary):
    out = subprocess.run(["ldd", binary], capture_output=True, text=True, check=True).stdout
    for line in out.splitlines():
        m = re.search(r"=>\s*(/\S+)", line) or re.match(r"\s*(/\S+)", line)
        if m:
            yield os.path.realpath(m.group(1))

libraries = set(loaded(program)) | set(loaded(module))
cache = subprocess.run(["/sbin/ldconfig", "-p"], capture_output=True, text=True).stdout
for soname in ("libcurl.so.4", "libcrypto.so.3"):
    m = re.search(r"^\s*" + re.escape(soname) + r" \(.*x86-64.*\) => (\S+)$", cache, re.M)
    assert m, soname + " is not installed"
    libraries.add(os.path.realpath(m.group(1)))
assert len(libraries) > 10, libraries
missing = ["%s (%s)" % (lib, source) for lib, source in sorted(sources_of(libraries).items())
           if source is None or source not in names]
assert not missing, "not in the licence list: " + ", ".join(missing)
print("%d libraries, all in the licence list of %d entries" % (len(libraries), len(names)))
PY
