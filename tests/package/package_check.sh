#!/usr/bin/env bash
# The installed tree and the Debian package: desktop entry, store entry and package pass their
# validators, and vexan-gen run from a tree installed under a temporary prefix finds its data
# there and generates a shipped sample.
# Usage: package_check.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

desktop-file-validate "$source/packaging/io.vexan.Vexan.desktop"
appstreamcli validate --no-net --pedantic "$build/docs/io.vexan.Vexan.metainfo.xml" >"$work/appstream.log" 2>&1 || {
  cat "$work/appstream.log"; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
for file in bin/vexan-gen bin/vexan-run share/vexan/vexan.pdf share/man/man1/vexan.1.gz share/man/man1/vexan-gen.1.gz \
            share/man/man1/vexan-run.1.gz \
            share/applications/io.vexan.Vexan.desktop share/mime/packages/io.vexan.Vexan.xml \
            share/metainfo/io.vexan.Vexan.metainfo.xml share/icons/hicolor/scalable/apps/io.vexan.Vexan.svg \
            share/icons/hicolor/48x48/apps/io.vexan.Vexan.png share/vexan/current_v7/ea5/defs; do
  [ -e "$work/prefix/$file" ] || { echo "package: $file is not installed"; exit 1; }
done
# The four diagram types are known to the MIME database built from the installed file.
update-mime-database "$work/prefix/share/mime" >/dev/null 2>&1
grep -q 'application/x-vexan-ea5' "$work/prefix/share/mime/globs2" || { echo "package: no MIME type for .ea5"; exit 1; }

mkdir -p "$work/home"
sample="$work/prefix/share/vexan/templates/Close Everything.ea5"
HOME="$work/home" XDG_DATA_HOME="$work/home/data" "$work/prefix/bin/vexan-gen" -o "$work/close.mq5" "$sample"
grep -q 'OnTick' "$work/close.mq5" || { echo "package: vexan-gen from the installed tree wrote no program"; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/deb" >/dev/null)
deb=$(ls "$work"/deb/vexan_*.deb)
dpkg-deb -f "$deb" Recommends | grep -q wine || { echo "package: wine is not recommended"; exit 1; }
dpkg-deb -f "$deb" Recommends | grep -q 'g++' || { echo "package: g++ (test runs) is not recommended"; exit 1; }
dpkg-deb -f "$deb" Depends | grep -q libwxgtk3.2 || { echo "package: the toolkit is not a dependency"; exit 1; }
lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || { echo "package: lintian reports errors"; cat "$work/lintian.log"; exit 1; }
echo "package: checked"
