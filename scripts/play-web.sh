#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Plays the browser version: builds what is missing (the web build, the desktop's time server),
# serves the page and the network time from one origin, prints the URL and opens it in a browser
# when there is one. Ctrl-C stops the server.
#
#   bash scripts/play-web.sh [--port N] [--no-open]
#       on loopback (a free port unless --port), over HTTP
#   bash scripts/play-web.sh --lan [--address IP] [--port N]
#       on this machine's local network address (port 8443, else a free one) over HTTPS, for a
#       phone on the same network: prints the URL and its QR code; the certificate's public part
#       is served at /ricochet-cert.pem
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=scripts/lib/certificate.sh
. "$here/scripts/lib/certificate.sh"
port=
port_given=
open=1
lan=0
address=
say() { printf 'play-web: %s\n' "$*"; }
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port="$2"; port_given=1; shift 2 ;;
    --no-open) open=0; shift ;;
    --lan) lan=1; shift ;;
    --address) lan=1; address="$2"; shift 2 ;;
    -h|--help) sed -n '3,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) say "unknown option '$1'" >&2; exit 2 ;;
  esac
done

# An address of a private network (RFC 1918, link-local, carrier-grade NAT): what a phone on the
# same Wi-Fi reaches and the internet does not.
private_address() {
  local a b rest
  IFS=. read -r a b rest <<<"$1"
  case "$a" in
    10) return 0 ;;
    172) [ "$b" -ge 16 ] && [ "$b" -le 31 ] ;;
    192) [ "$b" = 168 ] ;;
    169) [ "$b" = 254 ] ;;
    100) [ "$b" -ge 64 ] && [ "$b" -le 127 ] ;;
    *) return 1 ;;
  esac
}
ipv4() { [[ $1 =~ ^([0-9]{1,3})\.([0-9]{1,3})\.([0-9]{1,3})\.([0-9]{1,3})$ ]]; }

host=127.0.0.1
if [ "$lan" = 1 ]; then
  if [ -z "$address" ]; then
    # The source address of the default route is the one the local network knows this machine by.
    address=$(ip -4 route get 1.1.1.1 2>/dev/null | sed -n 's/.* src \([0-9.]*\).*/\1/p' | head -n 1 || true)
    [ -n "$address" ] || address=$(hostname -I 2>/dev/null | tr ' ' '\n' | grep -E '^[0-9.]+$' | grep -v '^127\.' | head -n 1 || true)
    if [ -z "$address" ]; then
      say "this machine has no local network address (no IPv4 route, nothing in hostname -I): connect it to the phone's network first" >&2
      exit 1
    fi
    if ! private_address "$address"; then
      say "$address is not a private network address, so serving on it could reach beyond the local network; if it is the one the phone should use, say so with --address $address" >&2
      exit 1
    fi
  fi
  if ! ipv4 "$address" || [[ $address == 127.* ]]; then
    say "--address wants this machine's IPv4 address on the local network, not '$address'" >&2
    exit 2
  fi
  host=$address
  # A fixed port by default, so the phone's bookmark (and what the page stored for its origin) holds.
  port=${port:-8443}
  command -v openssl >/dev/null || { say "openssl is missing (bash scripts/install-deps.sh installs it)" >&2; exit 1; }
  certificate_paths
  mkdir -p "$cert_dir" && chmod 700 "$cert_dir"
  if ! certificate_ready "$address"; then
    say "making a certificate for localhost, 127.0.0.1 and $address in $cert_dir"
    certificate_make "$cert_dir/openssl.log" "$address" || { say "openssl failed (see $cert_dir/openssl.log)" >&2; exit 1; }
  fi
fi
port=${port:-0}

build="${RICOCHET_BUILD:-$here/build}"
if [ ! -x "$build/ricochet-timeserver" ]; then
  say "building the time server in $build"
  [ -f "$build/build.ninja" ] || cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j"${RICOCHET_JOBS:-8}" --target ricochet-timeserver
fi
# The build's progress goes to the terminal (a first build takes minutes); its last line names the page.
root="$(bash "$here/scripts/build-web.sh" | tee /dev/stderr | sed -n 's/^build-web: \(\/.*\)$/\1/p' | tail -1)"

# Starts the server on port $1 (0: a free one) and sets `port` to the one it listens on.
server=
fifo=
trap '[ -z "$server" ] || kill "$server" 2>/dev/null; [ -z "$fifo" ] || rm -f "$fifo"' EXIT
trap 'exit 0' INT TERM
start_server() {
  local args=(--port "$1" --host "$host" --web-root "$root") first
  [ "$lan" = 1 ] && args+=(--https --cert "$cert" --key "$key")
  fifo="$(mktemp -u)"
  mkfifo "$fifo"
  "$build/ricochet-timeserver" "${args[@]}" >"$fifo" &
  server=$!
  read -r first <"$fifo" || true
  rm -f "$fifo"
  fifo=
  case "$first" in
    "listening on "*) port="${first#listening on }" ;;
    *) wait "$server" 2>/dev/null || true; server=; return 1 ;;
  esac
}
tried=$port
if ! start_server "$port"; then
  # The LAN's usual port may be taken: any free one will do, the QR code carries it.
  if [ "$lan" = 1 ] && [ -z "$port_given" ] && start_server 0; then
    say "port $tried is in use; serving on $port instead"
  else
    say "the time server did not start on $host port $port" >&2
    exit 1
  fi
fi

if [ "$lan" = 1 ]; then
  url="https://$address:$port/"
  say "the game is at $url for devices on this network (Ctrl-C stops it)"
  say "the certificate to trust on the phone: ${url}ricochet-cert.pem (see the README, 'On a phone')"
  if command -v qrencode >/dev/null; then
    qrencode -t ANSIUTF8 "$url"
  else
    say "no QR code: qrencode is missing (apt-get install qrencode, or bash scripts/install-deps.sh)"
  fi
  wait "$server"
  exit
fi
url="http://127.0.0.1:$port/"
say "the game is at $url (Ctrl-C stops it)"
if [ "$open" = 1 ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  for b in xdg-open chromium firefox; do
    if command -v "$b" >/dev/null 2>&1; then "$b" "$url" >/dev/null 2>&1 & break; fi
  done
fi
wait "$server"
