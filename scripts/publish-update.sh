#!/usr/bin/env bash
# Builds the calculator, lays out a version folder as the update server
# serves it, signs it with its version, uploads it over FTP and checks it by
# fetching it again with the program's own code. See docs/releasing.md.
#
#   bash scripts/publish-update.sh --key KEYFILE --server HOST[:PORT] --user USER \
#       [--version N] [--public-key HEX] [--tls]
#
# The account's password comes from the environment variable
# QUORVEL_UPDATE_PASSWORD, never from the command line (where every process
# could read it). The secret key stays in KEYFILE; keep it out of the
# repository.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUORVEL_BUILD_DIR:-$root/build}"

key="" server="" user="" version="" publicKey="" tls="False"
while [ $# -gt 0 ]; do
  case "$1" in
    --key) key="$2"; shift 2 ;;
    --server) server="$2"; shift 2 ;;
    --user) user="$2"; shift 2 ;;
    --version) version="$2"; shift 2 ;;
    --public-key) publicKey="$2"; shift 2 ;;
    --tls) tls="True"; shift ;;
    *) echo "publish-update: unknown argument '$1'" >&2; exit 2 ;;
  esac
done
if [ -z "$key" ] || [ -z "$server" ] || [ -z "$user" ]; then
  echo "publish-update: --key, --server and --user are needed" >&2
  exit 2
fi
if [ -z "${QUORVEL_UPDATE_PASSWORD:-}" ]; then
  echo "publish-update: set QUORVEL_UPDATE_PASSWORD to the account's password" >&2
  exit 2
fi
host="${server%%:*}"
port="21"
if [ "$host" != "$server" ]; then port="${server##*:}"; fi

bash "$root/scripts/build.sh"
cli="$build/quorvel_cli"
# The version is the program's own number (0.5.3 is 53) unless given.
if [ -z "$version" ]; then
  version="$(sed -n 's/^project(QuorvelCalculator VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt" |
    tr -d . | sed 's/^0*//')"
fi

# The version folder: what kestrup copies into the program folder.
stage="$build/publish/$version"
rm -rf "$stage"
mkdir -p "$stage/help"
cp "$build/quorvel_calculator" "$stage/"
cp "$build/quorvel_cli" "$stage/"
cp "$build/help/user_guide.pdf" "$stage/help/"
"$cli" sign-update "$stage" --key "$key" --version "$version"

# The account for curl and for the check, in files only the publisher reads.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 700 "$work"
printf 'machine %s login %s password %s\n' "$host" "$user" "$QUORVEL_UPDATE_PASSWORD" \
  > "$work/netrc"
chmod 600 "$work/netrc"
curlTls=(--ssl)
if [ "$tls" = "True" ]; then curlTls=(--ssl-reqd); fi
(cd "$stage" && find . -type f | sed 's|^\./||' | sort) | while read -r file; do
  curl --silent --show-error --fail --netrc-file "$work/netrc" "${curlTls[@]}" \
    --ftp-create-dirs -T "$stage/$file" "ftp://$host:$port/$version/$file"
done

# Fetched again and verified, as a user's program will.
{
  echo '<?xml version="1.0" encoding="UTF-8"?>'
  echo '<UpdateAccount>'
  echo "  <UpdateServerHost>$host</UpdateServerHost>"
  echo "  <UpdateServerPort>$port</UpdateServerPort>"
  echo "  <UpdateUserName>$user</UpdateUserName>"
  echo "  <UpdatePassword>$QUORVEL_UPDATE_PASSWORD</UpdatePassword>"
  if [ -n "$publicKey" ]; then echo "  <UpdatePublicKey>$publicKey</UpdatePublicKey>"; fi
  echo "  <RequireTls>$tls</RequireTls>"
  echo '</UpdateAccount>'
} > "$work/update.xml"
chmod 600 "$work/update.xml"
"$cli" check-update "$work/update.xml" --version "$version"
