#!/usr/bin/env python3
"""What a release needs for the self-update, made with the openssl command.

release.py key KEY.pem            the DAD_UPDATER_PUBKEY setting of the key (made when missing)
release.py manifest KEY.pem PROGRAM VERSION URL [NOTES.md]
                                  the update service's answer for the program file served at URL
"""
import base64
import json
import os
import subprocess
import sys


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


def manifest(pem, program, version, url, notes=None):
    signature = openssl("pkeyutl", "-sign", "-inkey", pem, "-rawin", "-in", program)
    return json.dumps({
        "version": version,
        "notes": open(notes, encoding="utf-8").read() if notes else "",
        "url": url,
        "size": os.path.getsize(program),
        "signature": base64.b64encode(signature).decode(),
    }, ensure_ascii=False, indent=2)


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "key":
        print(setting(sys.argv[2]))
    elif len(sys.argv) in (6, 7) and sys.argv[1] == "manifest":
        print(manifest(*sys.argv[2:]))
    else:
        sys.exit(__doc__)
