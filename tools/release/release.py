#!/usr/bin/env python3
"""What a release needs for the self-update, made with the openssl command.

release.py key KEY.pem            the DAD_UPDATER_PUBKEY setting of the key (made when missing)
release.py manifest KEY.pem FOLDER VERSION URL [NOTES.md]
                                  the update service's answer for the release files in FOLDER
                                  (a build folder), each served at URL/NAME
"""
import base64
import hashlib
import json
import os
import subprocess
import sys
import tempfile

# Every file of a release, installed together; the program reads them in this order.
FILES = ["dadoderov-agent-watchdog", "libdadoderov-window.so", "dadoderov"]
FORMAT = 2


def openssl(*args, data=None):
    return subprocess.run(["openssl", *args], input=data, capture_output=True, check=True).stdout


def public_key(pem):
    if not os.path.exists(pem):
        openssl("genpkey", "-algorithm", "ed25519", "-out", pem)
        os.chmod(pem, 0o600)
    return openssl("pkey", "-in", pem, "-pubout", "-outform", "DER")[-32:]


def setting(pem):
    key = public_key(pem)
    key_id = key[:8]
    comment = "untrusted comment: dadoderov public key " + key_id[::-1].hex().upper()
    line = base64.b64encode(b"Ed" + key_id + key).decode()
    return base64.b64encode((comment + "\n" + line + "\n").encode()).decode()


def statement(version, files, notes):
    """What the signature covers, as src/update/release_manifest.h spells it."""
    text = "dadoderov release %d\nversion %s\n" % (FORMAT, version)
    for f in files:
        text += "file %s %d %s\n" % (f["name"], f["size"], f["sha256"])
    return (text + "notes\n" + notes).encode("utf-8")


def manifest(pem, folder, version, url, notes_file=None):
    notes = open(notes_file, encoding="utf-8").read() if notes_file else ""
    files = []
    for name in FILES:
        data = open(os.path.join(folder, name), "rb").read()
        files.append({"name": name, "url": url.rstrip("/") + "/" + name, "size": len(data),
                      "sha256": hashlib.sha256(data).hexdigest()})
    with tempfile.NamedTemporaryFile() as signed:
        signed.write(statement(version, files, notes))
        signed.flush()
        signature = openssl("pkeyutl", "-sign", "-inkey", pem, "-rawin", "-in", signed.name)
    return json.dumps({
        "format": FORMAT,
        "version": version,
        "notes": notes,
        "files": files,
        "signature": base64.b64encode(signature).decode(),
    }, ensure_ascii=False, indent=2)


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "key":
        print(setting(sys.argv[2]))
    elif len(sys.argv) in (6, 7) and sys.argv[1] == "manifest":
        print(manifest(*sys.argv[2:]))
    else:
        sys.exit(__doc__)
