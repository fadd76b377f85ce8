#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# The page's build id and its offline worker, for cmake/web.cmake:
#   page_build.py id --header H --app-template T --app OUT --id-out F --root DIR [--generated G]... FILE...
#       the id: a digest of the files the page is built from (their paths under DIR, or the names
#       of the generated ones G, and their contents);
#       writes it into the header the browser main includes, into the page's app.js and into F.
#   page_build.py worker --template T --page DIR (--id ID | --id-file F) NAME...
#       writes DIR/sw.js from T with the id and the SHA-256 of each NAME in DIR, which the worker
#       checks before it keeps a file, so that its cache never holds two builds' files.
# A file is only rewritten when its text changes, so that an unchanged id recompiles nothing.
import argparse
import hashlib
import json
import os
import sys


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def file_digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def build_id(root, files, generated):
    # A source counts by its path in the tree, a generated file (a font subset) by its name, so
    # that the id does not depend on where the build folder is.
    labelled = {os.path.relpath(os.path.abspath(p), root): p for p in files}
    labelled.update({"generated/" + os.path.basename(p): p for p in generated})
    whole = hashlib.sha256()
    for label in sorted(labelled):
        whole.update(label.encode() + b"\0" + file_digest(labelled[label]).encode() + b"\n")
    # 16 hex digits: short enough to read in a report, far from any chance collision.
    return whole.hexdigest()[:16]


def main():
    ap = argparse.ArgumentParser()
    sub = ap.add_subparsers(dest="what", required=True)
    a = sub.add_parser("id")
    a.add_argument("--header", required=True)
    a.add_argument("--app-template", required=True)
    a.add_argument("--app", required=True)
    a.add_argument("--id-out", required=True)
    a.add_argument("--root", required=True)
    a.add_argument("--generated", action="append", default=[])
    a.add_argument("files", nargs="+")
    w = sub.add_parser("worker")
    w.add_argument("--template", required=True)
    w.add_argument("--page", required=True)
    given = w.add_mutually_exclusive_group(required=True)
    given.add_argument("--id")
    given.add_argument("--id-file")
    w.add_argument("names", nargs="+")
    args = ap.parse_args()

    if args.what == "id":
        ident = build_id(os.path.abspath(args.root), args.files, args.generated)
        write_if_changed(args.header, f'#pragma once\n#define RICOCHET_WEB_BUILD_ID "{ident}"\n')
        with open(args.app_template, encoding="utf-8") as f:
            app = f.read()
        if "@RICOCHET_BUILD_ID@" not in app:
            sys.exit(f"{args.app_template} has no @RICOCHET_BUILD_ID@")
        write_if_changed(args.app, app.replace("@RICOCHET_BUILD_ID@", ident))
        write_if_changed(args.id_out, ident + "\n")
        return

    ident = args.id
    if args.id_file:
        with open(args.id_file, encoding="utf-8") as f:
            ident = f.read().strip()
    with open(args.template, encoding="utf-8") as f:
        worker = f.read()
    for mark in ("@RICOCHET_BUILD_ID@", "@RICOCHET_PAGE_FILES@", "@RICOCHET_FILES_TAG@"):
        if mark not in worker:
            sys.exit(f"{args.template} has no {mark}")
    files = {name: file_digest(os.path.join(args.page, name)) for name in args.names}
    # The cache is named after the files themselves as well: two builds of one id (the same
    # sources through another toolchain) never share a cache.
    tag = hashlib.sha256(json.dumps(files, sort_keys=True).encode()).hexdigest()[:16]
    worker = worker.replace("@RICOCHET_FILES_TAG@", tag)
    worker = worker.replace("@RICOCHET_BUILD_ID@", ident)
    worker = worker.replace("@RICOCHET_PAGE_FILES@", json.dumps(files, indent=2, sort_keys=True))
    write_if_changed(os.path.join(args.page, "sw.js"), worker)


if __name__ == "__main__":
    main()
