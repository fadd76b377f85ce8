# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The self-signed certificate the local time service (and the page it serves) uses, shared by
# scripts/play.sh and scripts/play-web.sh. Source it; it defines functions and sets nothing else.
#
#   certificate_paths              sets cert_dir, cert, key (in the player's data folder)
#   certificate_ready [IP...]      true when key and certificate exist, the certificate is good for
#                                  another day and names every IP given (besides 127.0.0.1)
#   certificate_make LOG [IP...]   a new pair for localhost, 127.0.0.1 and the IPs given

# The data folder by the XDG rules (a relative value is ignored).
certificate_paths() {
  local data
  if [[ ${XDG_DATA_HOME:-} == /* ]]; then
    data=$XDG_DATA_HOME
  else
    data=${HOME:-~}/.local/share
  fi
  cert_dir="$data/ricochet-squad/timeservice"
  key="$cert_dir/key.pem"
  cert="$cert_dir/cert.pem"
}

certificate_ready() {
  [ -s "$key" ] && [ -s "$cert" ] && openssl x509 -checkend 86400 -noout -in "$cert" >/dev/null 2>&1 || return 1
  local names ip
  names=$(openssl x509 -noout -ext subjectAltName -in "$cert" 2>/dev/null) || return 1
  for ip in "$@"; do
    # Whole entries only: 10.0.0.1 must not pass for 10.0.0.12.
    printf '%s\n' "$names" | tr ',' '\n' | sed 's/^ *//' | grep -qxF "IP Address:$ip" || return 1
  done
}

# Key and certificate are written beside the old ones first, so an interrupted run never leaves
# half a pair. The key stays the owner's alone.
certificate_make() {
  local log=$1 names=DNS:localhost,IP:127.0.0.1 ip
  shift
  for ip in "$@"; do
    [ "$ip" = 127.0.0.1 ] || names="$names,IP:$ip"
  done
  (
    umask 077
    openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=localhost -days 365 \
      -addext "subjectAltName=$names" \
      -keyout "$key.new" -out "$cert.new" >"$log" 2>&1
  ) && chmod 600 "$key.new" && mv -f "$key.new" "$key" && mv -f "$cert.new" "$cert"
}
