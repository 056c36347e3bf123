#!/usr/bin/env python3
"""The licence list of what the program contains, written at build time.

licensegen.py OUT.json --libs LIB... --packages PKG... --npm NODE_MODULES PACKAGE_JSON

Every shared library the program links or loads (the --libs seeds and everything ldd
finds below them) is traced to its Debian package, and the packages are gathered by
their source package: one entry each, named after it, with the licence of its
copyright file's "Files: *" paragraph as an SPDX expression and the copyright file
itself as the text. --packages adds packages that are compiled in rather than loaded
(header-only libraries, fonts). The npm packages bundled into the file table come with
their own package.json licence and licence file.
"""
import argparse
import glob
import json
import os
import re
import subprocess
import sys

# Debian's short licence names as SPDX identifiers.
SPDX = {
    "expat": "MIT", "mit": "MIT", "zlib": "Zlib", "isc": "ISC", "curl": "curl", "bsl-1.0": "BSL-1.0",
    "apache-2.0": "Apache-2.0", "apache-2": "Apache-2.0", "ofl-1.1": "OFL-1.1", "sil-ofl-1.1": "OFL-1.1",
    "bsd-2-clause": "BSD-2-Clause", "bsd-3-clause": "BSD-3-Clause", "bsd-4-clause": "BSD-4-Clause",
    "public-domain": "LicenseRef-public-domain", "mpl-2.0": "MPL-2.0", "x11": "X11", "ijg": "IJG",
    "libpng": "Libpng", "libpng-2.0": "libpng-2.0", "openssl": "OpenSSL", "unicode-dfs-2016": "Unicode-DFS-2016",
    "cc0-1.0": "CC0-1.0", "cc0": "CC0-1.0", "ftl": "FTL", "hpnd": "HPND", "bzip2-1.0.6": "bzip2-1.0.6",
    "icu": "ICU", "afl-2.1": "AFL-2.1", "mpl-1.1": "MPL-1.1", "bsd3": "BSD-3-Clause", "mit-x11": "X11",
    "pd": "LicenseRef-public-domain", "tcl": "TCL",
}
# Packages whose copyright file is not machine-readable: the licence of the library as
# that file states it.
STATED = {
    "fontconfig": "HPND-sell-variant", "gcc-12": "GPL-3.0-or-later WITH GCC-exception-3.1",
    "glibc": "LGPL-2.1-or-later", "gnutls28": "LGPL-2.1-or-later", "krb5": "MIT",
    "libgcrypt20": "LGPL-2.1-or-later", "libice": "X11", "libsm": "X11", "libx11": "X11", "libxau": "X11",
    "libxdmcp": "X11", "libxcb": "X11", "libxkbcommon": "MIT", "libtasn1-6": "LGPL-2.1-or-later",
    "rtmpdump": "LGPL-2.1-or-later", "libexpected": "CC0-1.0", "pcre2": "BSD-3-Clause WITH PCRE2-exception",
    "libwebp": "BSD-3-Clause", "libjpeg-turbo": "IJG AND BSD-3-Clause AND Zlib", "cairo": "LGPL-2.1-only OR MPL-1.1",
    "libdrm": "MIT", "libxext": "X11", "libxfixes": "X11", "libxrender": "X11", "pixman": "MIT",
    "numactl": "LGPL-2.1-only", "libselinux": "LicenseRef-public-domain",
}
GNU = re.compile(r"^(a?gpl|lgpl|gfdl)-?(\d(?:\.\d)?)(\+?)$")


def spdx_token(token):
    t = token.strip().strip("()").strip()
    low = t.lower()
    if low in SPDX:
        return SPDX[low]
    m = GNU.match(low)
    if m:
        family, version, plus = m.groups()
        version = version if "." in version else version + ".0"
        if family == "lgpl" and version == "2.0":
            version = "2.0"
        return "%s-%s-%s" % (family.upper(), version, "or-later" if plus else "only")
    return "LicenseRef-" + re.sub(r"[^A-Za-z0-9.-]+", "-", t).strip("-") if t else ""


def spdx_expression(debian):
    """'GPL-2+ or AFL-2.1, and Expat' -> 'GPL-2.0-or-later OR AFL-2.1 AND MIT'."""
    out = []
    words = debian.replace(",", " ").split()
    if not any(w.lower() in ("or", "and", "with") for w in words):
        words = ["-".join(words)]  # one name of several words: "MIT X Consortium License"
    i = 0
    while i < len(words):
        word = words[i]
        low = word.lower()
        if low in ("or", "and"):
            if out and out[-1] not in ("OR", "AND"):
                out.append(low.upper())
        elif low == "with" and i + 1 < len(words):
            out.append("WITH")
            out.append(re.sub(r"[^A-Za-z0-9.-]+", "-", words[i + 1]))
            i += 1
        else:
            token = spdx_token(word)
            if token:
                if out and out[-1] not in ("OR", "AND", "WITH"):
                    out.append("AND")
                out.append(token)
        i += 1
    while out and out[-1] in ("OR", "AND", "WITH"):
        out.pop()
    return " ".join(out) or "NOASSERTION"


def copyright_licence(text):
    """The licence of the 'Files: *' paragraph of a machine-readable copyright file."""
    if not text.startswith("Format:"):
        return None
    paragraphs = re.split(r"\n\s*\n", text)
    first = None
    for p in paragraphs:
        files = re.search(r"^Files:\s*(.*)$", p, re.M)
        licence = re.search(r"^License:\s*(.+)$", p, re.M)
        if files and licence:
            if files.group(1).split()[:1] == ["*"]:
                return licence.group(1).strip()
            first = first or licence.group(1).strip()
    return first


def run(args):
    return subprocess.run(args, check=False, capture_output=True, text=True).stdout


def sonames():
    """The dynamic linker's cache: soname -> path, this machine's architecture first."""
    names = {}
    for line in run(["/sbin/ldconfig", "-p"]).splitlines():
        m = re.match(r"\s*(\S+)\s+\(([^)]*)\)\s*=>\s*(\S+)", line)
        if m and m.group(1) not in names and ("x86-64" in m.group(2) or "64" in m.group(2)):
            names[m.group(1)] = m.group(3)
    return names


def ldd_closure(seeds):
    found = set()
    cache = None
    for seed in seeds:
        if not seed.startswith("/"):
            cache = cache if cache is not None else sonames()
            if seed not in cache:
                sys.exit("licensegen: %s is not installed" % seed)
            seed = cache[seed]
        path = os.path.realpath(seed)
        found.add(path)
        for line in run(["ldd", path]).splitlines():
            m = re.search(r"=>\s*(/\S+)", line) or re.match(r"\s*(/\S+)", line)
            if m:
                found.add(os.path.realpath(m.group(1)))
    return sorted(found)


def owners(paths):
    """The Debian binary package holding each file (merged /usr or not), in one query:
    each dpkg-query reads the whole file database."""
    def variants(path):
        if path.startswith("/usr/lib/"):
            return [path, path[len("/usr"):]]
        return [path, "/usr" + path] if path.startswith("/lib") else [path]
    asked = sorted({v for p in paths for v in variants(p)})
    found = {}
    for line in run(["dpkg-query", "-S", *asked]).splitlines():
        pkg, _, path = line.partition(": ")
        found.setdefault(path.strip(), pkg.split(":")[0].split(",")[0].strip())
    return [next((found[v] for v in variants(p) if v in found), None) for p in paths]


def package_info(pkg):
    out = run(["dpkg-query", "-W", "-f", "${source:Package}\t${source:Version}\t${Homepage}", pkg])
    if not out:
        sys.exit("licensegen: package %s is not installed" % pkg)
    source, version, homepage = (out.split("\t") + ["", "", ""])[:3]
    return source, version, homepage


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def debian_entries(packages):
    by_source = {}
    for pkg in sorted(packages):
        source, version, homepage = package_info(pkg)
        entry = by_source.setdefault(source, {"name": source, "version": version, "url": homepage, "packages": []})
        entry["packages"].append(pkg.split(":")[0])
        entry["url"] = entry["url"] or homepage
    entries = []
    for entry in by_source.values():
        text = None
        for pkg in entry["packages"]:
            path = "/usr/share/doc/%s/copyright" % pkg
            if os.path.exists(path):
                text = read(path)
                break
        licence = copyright_licence(text) if text else None
        stated = STATED.get(entry["name"]) or (spdx_expression(licence) if licence else "NOASSERTION")
        entries.append({"name": entry["name"], "version": entry["version"], "license": stated,
                        "url": entry["url"], "packages": entry["packages"], "text": text})
    return entries


def npm_entries(modules, package_json):
    deps = json.loads(read(package_json)).get("dependencies", {})
    entries = []
    for name in deps:
        folder = os.path.join(modules, name)
        meta = json.loads(read(os.path.join(folder, "package.json")))
        licence_files = sorted(f for f in glob.glob(os.path.join(folder, "*"))
                               if re.match(r"(licen[cs]e|copying|ofl)", os.path.basename(f), re.I))
        url = meta.get("homepage") or ""
        repo = meta.get("repository")
        if not url and isinstance(repo, dict):
            url = repo.get("url", "")
        entries.append({"name": meta.get("name", name), "version": meta.get("version", ""),
                        "license": meta.get("license", "NOASSERTION"), "url": url, "packages": [],
                        "text": read(licence_files[0]) if licence_files else None})
    return entries


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--libs", nargs="*", default=[])
    parser.add_argument("--packages", nargs="*", default=[])
    parser.add_argument("--npm", nargs=2, metavar=("NODE_MODULES", "PACKAGE_JSON"))
    a = parser.parse_args()
    packages = set(a.packages)
    packages.update(pkg for pkg in owners(ldd_closure(a.libs)) if pkg)
    entries = debian_entries(packages)
    if a.npm:
        entries += npm_entries(*a.npm)
    entries.sort(key=lambda e: (e["name"].lower(), e["version"]))
    texts, index, out = [], {}, []
    for e in entries:
        text = e.pop("text")
        if text is None:
            e["text"] = -1
        else:
            if text not in index:
                index[text] = len(texts)
                texts.append(text)
            e["text"] = index[text]
        out.append(e)
    with open(a.out + ".tmp", "w", encoding="utf-8") as f:
        json.dump({"entries": out, "texts": texts}, f, ensure_ascii=False, separators=(",", ":"))
    os.replace(a.out + ".tmp", a.out)


if __name__ == "__main__":
    main()
